// The script's message box and its folder and file dialogs: the application's box captioned with
// the setup's title, the shell's folder browser and the system's open-file dialog, owned by the
// wizard while it exists.
#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <string>

#include "script/LibDialogFilter.h"
#include "script/win32/LibSystem.h"
#include "setup/MainForm.h"
#include "setupdata/Msgs.h"
#include "system/PathFunc.h"
#include "system/SystemLibrary.h"
#include "ui/Application.h"
#include "ui/MsgBox.h"
#include "wizard/BrowseFunc.h"

namespace vs::setup {

using namespace lib;

namespace {

HWND DialogOwner()
{
    if (TMainForm* main = MainForm(); main && main->Wizard) return main->Wizard->Handle();
    return ui::TApplication::Instance().MainWindow;
}

using TGetOpenFileName = BOOL(WINAPI*)(LPOPENFILENAMEA);

// The common dialogs are not among the libraries Windows always takes from the system directory,
// so they are loaded from there by full path the first time a script asks for the dialog.
TGetOpenFileName GetOpenFileNameFunction()
{
    static const TGetOpenFileName function = [] {
        HMODULE library = LoadSystemLibrary("comdlg32.dll");
        return library ? reinterpret_cast<TGetOpenFileName>(
                             reinterpret_cast<void*>(GetProcAddress(library, "GetOpenFileNameA")))
                       : nullptr;
    }();
    return function;
}

bool OpenFileDialog(const std::string& prompt, std::string& fileName, const std::string& initialDir,
                    const std::string& filter, const std::string& defaultExt)
{
    const TGetOpenFileName getOpenFileName = GetOpenFileNameFunction();
    if (!getOpenFileName) return false;
    char name[MAX_PATH] = {};
    fileName.copy(name, std::min<size_t>(fileName.size(), MAX_PATH - 1));
    const std::string filters = script::DialogFilterText(filter, SystemLeadBytes());
    OPENFILENAMEA ofn{};
    // The size Windows 95 and NT 4 know too.
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.hwndOwner = DialogOwner();
    ofn.lpstrFilter = filter.empty() ? nullptr : filters.c_str();
    ofn.lpstrFile = name;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.lpstrTitle = prompt.c_str();
    ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!getOpenFileName(&ofn)) return false;
    fileName = name;
    return true;
}

script::TLibraryTable MessageBoxes()
{
    return {
        {"MSGBOX",
         [](TExec&, TValue* a, TValue* r) {
             // Only the button and default-button flags come from the script; the icon is the kind's.
             const UINT buttons = static_cast<UINT>(a[2].I) & 0xFFFF;
             // A kind outside the four gets no icon rather than another kind's.
             const uint32_t kind = static_cast<uint32_t>(a[1].I);
             const auto typ = static_cast<TMsgBoxType>(kind <= mbCriticalError ? kind : mbCriticalError + 1);
             SetInteger(r, ui::MsgBox(ArgText(a[0]), SetupMessage(msgSetupAppTitle), typ, buttons));
         }},
    };
}

script::TLibraryTable Dialogs()
{
    return {
        {"BROWSEFORFOLDER",
         [](TExec&, TValue* a, TValue* r) {
             std::string dir = ArgText(TExec::Deref(a[1]));
             const bool chosen = wizard::BrowseForFolder(ArgText(a[0]), dir, DialogOwner());
             if (chosen) TExec::Deref(a[1]) = TValue::String(dir);
             SetBoolean(r, chosen);
         }},
        {"GETOPENFILENAME",
         [](TExec&, TValue* a, TValue* r) {
             std::string file = ArgText(TExec::Deref(a[1]));
             const bool chosen = OpenFileDialog(ArgText(a[0]), file, ArgText(a[2]), ArgText(a[3]), ArgText(a[4]));
             if (chosen) TExec::Deref(a[1]) = TValue::String(file);
             SetBoolean(r, chosen);
         }},
    };
}

} // namespace

void AddDialogFunctions(script::TLibraryTable& t)
{
    t.merge(MessageBoxes());
    t.merge(Dialogs());
}

} // namespace vs::setup
