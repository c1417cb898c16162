// The wizard and run-state family: what the wizard has chosen so far (also asked by name with
// IsComponentSelected and IsTaskSelected), the run's mode, the casts between strings and
// addresses for external libraries, the previous installation's data kept in the uninstall key,
// and the text-file functions.
#include <windows.h>

#include "script/ScriptEngine.h"
#include "setupscript/SetupScriptLibrary.h"
#include "setupscript/WizardSelectionText.h"
#include "setupscript/ScriptArrayArgs.h"
#include "setupscript/SetupLibraryWin32.h"
#include "setupscript/TextFilesWin32.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "setupscript/SetupWindowsWin32.h"
#include "wizard/WizardForm.h"
#include "run/RunState.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/RegKeyWin32.h"
#include "system/RegistryView.h"
#include "ui/Application.h"
#include "wizard/PageChecks.h"
#include "wizard/PreviousInstall.h"

namespace vs::setup {
namespace {

using script::TExec;
using script::TValue;

wizard::TWizardForm* Wizard() {
    return SetupWizard();
}

std::string SetupTypeValue(bool description) {
    wizard::TWizardForm* w = Wizard();
    const TSetupTypeEntry* type = w ? w->GetSetupType() : nullptr;
    if (!type) return "";
    return description ? ExpandConstant(type->Description) : type->Name;
}

std::string SelectedValue(bool tasks, bool descriptions) {
    wizard::TWizardForm* w = Wizard();
    if (!w) return "";
    std::vector<std::string> items;
    if (tasks) w->GetSelectedTasks(items, descriptions, false);
    else w->GetSelectedComponents(items, descriptions, false);
    return script::SelectionCommaText(items);
}

// The wizard asked for by a function that has no answer without it.
wizard::TWizardForm& RequireWizard(const char* function) {
    wizard::TWizardForm* w = Wizard();
    if (!w) throw Exception(std::string(function) + ": the wizard does not exist yet (call it from InitializeWizard on)");
    return *w;
}

// The checked tasks that are offered for the components checked now. The tasks list is rebuilt
// only when its page is shown again, so it may still hold a checked task of a component the
// user has deselected since; that task is not chosen.
std::vector<std::string> ChosenTasks(const wizard::TWizardForm& w, const std::vector<std::string>& components) {
    std::vector<std::string> checked, chosen;
    w.GetSelectedTasks(checked, false, false);
    for (const TTaskEntry& t : Run().Data.Entries.Tasks)
        if (wizard::ContainsName(checked, t.Name) && ShouldProcessEntry(&components, nullptr, t.Components, "", t.Languages, ""))
            chosen.push_back(t.Name);
    return chosen;
}

// Whether a Components or Tasks list as entries give it holds for the wizard's choices now, the
// way the entries themselves are tested.
bool SelectionHolds(const char* function, bool tasks, const std::string& list) {
    const wizard::TWizardForm& w = RequireWizard(function);
    std::vector<std::string> components;
    w.GetSelectedComponents(components, false, false);
    if (!tasks) return ShouldProcessEntry(&components, nullptr, list, "", "", "");
    const std::vector<std::string> chosen = ChosenTasks(w, components);
    return ShouldProcessEntry(nullptr, &chosen, "", list, "", "");
}

void BringToFrontAndRestore() {
    ui::TApplication& app = ui::TApplication::Instance();
    if (TSetupWindows* windows = SetupWindows()) {
        if (IsIconic(windows->MainWindowHandle())) ShowWindow(windows->MainWindowHandle(), SW_RESTORE);
        wizard::TWizardForm* wizardForm = windows->WizardForm();
        if (wizardForm && IsIconic(wizardForm->Handle())) ShowWindow(wizardForm->Handle(), SW_RESTORE);
    }
    app.BringToFront();
}

// The address of the string's first character, for passing text to an external library.
int32_t CastStringToInteger(TValue& s) {
    static char empty[1] = "";
    if (s.Text().empty()) return static_cast<int32_t>(reinterpret_cast<uintptr_t>(empty));
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(script::MutableText(s).data()));
}

std::string CastIntegerToString(int32_t address) {
    if (!address) return "";
    const auto* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<uint32_t>(address)));
    // An address that holds no readable text is the script's error, not a crash of the setup.
    if (IsBadStringPtrA(text, UINT_PTR(-1))) {
        char hex[9];
        wsprintfA(hex, "%08X", static_cast<unsigned>(address));
        throw Exception(std::string("Access violation at address ") + hex);
    }
    return std::string(text);
}

constexpr const char* kPreviousDataPrefix = "Vell Setup CodeFile: ";

// The value from the uninstall key of an earlier installation: the user's key is asked first and
// only when it cannot be opened the machine's.
std::string GetPreviousData(const std::string& valueName, const std::string& defaultValue) {
    const std::string keyName = wizard::PreviousInstallKeyName();
    TRegKey key;
    const REGSAM view = Run().Is64BitMode ? regview::Bit64 : 0; // where 64-bit mode registers
    if (key.Open(HKEY_CURRENT_USER, keyName, KEY_QUERY_VALUE | view) != ERROR_SUCCESS &&
        key.Open(HKEY_LOCAL_MACHINE, keyName, KEY_QUERY_VALUE | view) != ERROR_SUCCESS)
        return defaultValue;
    std::string value = defaultValue;
    RegQueryStringValue(key.Get(), kPreviousDataPrefix + valueName, value);
    return value;
}

// Written into the uninstall key that RegisterPreviousData received, open for setting values.
bool SetPreviousData(int32_t keyHandle, const std::string& valueName, const std::string& value) {
    if (value.empty()) return true;
    HKEY key = reinterpret_cast<HKEY>(static_cast<uintptr_t>(static_cast<uint32_t>(keyHandle)));
    const std::string name = kPreviousDataPrefix + valueName;
    return RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool Dispatch(const std::string& name, TExec&, TValue* a, TValue* result) {
    auto text = [result](const std::string& s) { script::SetText(result, s); };
    auto answer = [result](bool b) { script::SetBoolean(result, b); };
    if (name == "BRINGTOFRONTANDRESTORE") BringToFrontAndRestore();
    // By the wizard's scaling (from the text height it was designed for to the one it got); one
    // to one before the wizard exists.
    else if (name == "SCALEX" || name == "SCALEY") *result = TValue::Int(Wizard() ? Wizard()->ScaleToFont(a[0].I) : a[0].I);
    else if (name == "WIZARDDIRVALUE") text(Wizard() ? RemoveBackslashUnlessRoot(Wizard()->DirEditText()) : "");
    else if (name == "WIZARDGROUPVALUE") text(Wizard() ? RemoveBackslashUnlessRoot(Wizard()->GroupEditText()) : "");
    else if (name == "WIZARDNOICONS") answer(Wizard() && Wizard()->NoIconsChecked());
    else if (name == "WIZARDSETUPTYPE") text(SetupTypeValue(ArgBool(a[0])));
    else if (name == "WIZARDSELECTEDCOMPONENTS") text(SelectedValue(false, ArgBool(a[0])));
    else if (name == "WIZARDSELECTEDTASKS") text(SelectedValue(true, ArgBool(a[0])));
    else if (name == "ISCOMPONENTSELECTED") answer(SelectionHolds("IsComponentSelected", false, script::ArgText(a[0])));
    else if (name == "ISTASKSELECTED") answer(SelectionHolds("IsTaskSelected", true, script::ArgText(a[0])));
    else if (name == "WIZARDSILENT") answer(Run().Data.Header.InstallMode != TSetupInstallMode::Normal);
    else if (name == "CASTSTRINGTOINTEGER") *result = TValue::Int(CastStringToInteger(TExec::Deref(a[0])));
    else if (name == "CASTINTEGERTOSTRING") text(CastIntegerToString(a[0].I));
    else if (name == "TERMINATED") answer(ui::TApplication::Instance().Terminated());
    else if (name == "GETPREVIOUSDATA") text(GetPreviousData(script::ArgText(a[0]), script::ArgText(a[1])));
    else if (name == "SETPREVIOUSDATA") answer(SetPreviousData(a[0].I, script::ArgText(a[1]), script::ArgText(a[2])));
    else if (name == "LOADSTRINGFROMFILE") {
        TValue& s = TExec::Deref(a[1]);
        std::string bytes;
        bool ok = LoadStringFromFile(script::ArgText(a[0]), bytes);
        if (ok) s = TValue::String(bytes);
        answer(ok);
    } else if (name == "LOADSTRINGSFROMFILE") {
        std::vector<std::string> lines;
        bool ok = LoadStringsFromFile(script::ArgText(a[0]), lines);
        if (ok) TExec::Deref(a[1]) = script::StringArray(lines);
        answer(ok);
    } else if (name == "SAVESTRINGTOFILE") answer(SaveStringToFile(script::ArgText(a[0]), script::ArgText(a[1]), ArgBool(a[2])));
    else if (name == "SAVESTRINGSTOFILE") answer(SaveStringsToFile(script::ArgText(a[0]), ArrayStrings(a[1]), ArgBool(a[2])));
    else return false;
    return true;
}

} // namespace

void BindWizardFunctions(script::THost& host) { script::BindLibraryGroup(host, script::TLibraryGroup::WizardState, Dispatch); }

} // namespace vs::setup
