#include "run/EntrySelection.h"

#include <algorithm>
#include <cctype>

#include "run/CodeRunner.h"
#include "run/CommandLine.h"
#include "run/ConstExpansion.h"
#include "run/InternalError.h"
#include "run/RunState.h"
#include "setupdata/Msgs.h"
#include "system/AsciiText.h"

namespace vs::setup {
namespace {

bool ListContains(const std::vector<std::string>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return SameText(item, name); });
}

// Any selected name in the entry's list; an absent selection or an empty list always passes.
bool SelectionPasses(const std::vector<std::string>* selected, const std::string& commaText) {
    if (commaText.empty() || !selected) return true;
    const auto names = SplitCommaText(commaText);
    return std::any_of(selected->begin(), selected->end(), [&](const std::string& s) { return ListContains(names, s); });
}

std::string ActiveLanguageName() {
    return ActiveLanguageIndex() < 0 ? std::string() : ActiveLanguageEntry().Name;
}

bool LanguagePasses(const std::string& commaText) {
    return commaText.empty() || ListContains(SplitCommaText(commaText), ActiveLanguageName());
}

bool CallCheck(const std::string& check) {
    TCodeRunner* runner = Run().CodeRunner;
    if (!runner) InternalError("\"Check\" parameter with no CodeRunner");
    const size_t open = check.find('(');
    if (open == std::string::npos) return runner->CallBooleanFunction(check, {}, true, true);
    // The first ")" of the whole text closes the parameter; one before the "(" leaves it empty.
    const size_t close = check.find(')');
    if (close == std::string::npos) InternalError("Failed to parse \"Check\" parameter");
    std::string parameter = close > open ? check.substr(open + 1, close - open - 1) : std::string();
    return runner->CallBooleanFunction(check.substr(0, open), {{"Parameter", ExpandConstant(parameter)}}, true,
                                       true);
}

} // namespace

TInstallOnThisVersionResult InstallOnThisVersion(const TSetupVersion& MinVersion,
                                                 const TSetupVersion& OnlyBelowVersion) {
    const TRunState& run = Run();
    const bool nt = run.IsNT;
    const uint32_t minVer = nt ? MinVersion.NTVersion : MinVersion.WinVersion;
    const uint32_t belowVer = nt ? OnlyBelowVersion.NTVersion : OnlyBelowVersion.WinVersion;
    const uint32_t running = run.WindowsVersion;
    auto majorMinor = [](uint32_t v) { return v >> 16; };

    if (minVer == 0) return irNotOnThisPlatform;
    if (running < minVer) return irVersionTooLow;
    if (nt && majorMinor(running) == majorMinor(minVer) && MinVersion.NTServicePack > run.NTServicePack)
        return irVersionTooLow;
    if (belowVer != 0) {
        // A below-version without a build limits major and minor only.
        const uint32_t v = (belowVer & 0xFFFF) == 0 ? running & 0xFFFF0000u : running;
        if (!nt) return v >= belowVer ? irVersionTooHigh : irInstall;
        if (v > belowVer) return irVersionTooHigh;
        if (majorMinor(running) == majorMinor(belowVer) && !(OnlyBelowVersion.NTServicePack > run.NTServicePack))
            return irVersionTooHigh;
    }
    return irInstall;
}

bool ShouldProcessEntry(const std::vector<std::string>* SelectedComponents,
                        const std::vector<std::string>* SelectedTasks, const std::string& Components,
                        const std::string& Tasks, const std::string& Languages, const std::string& Check) {
    if (Components.empty() && Tasks.empty() && Languages.empty() && Check.empty()) return true;
    const bool selected = SelectionPasses(SelectedComponents, Components) && SelectionPasses(SelectedTasks, Tasks) &&
                          LanguagePasses(Languages);
    if (!selected || Check.empty()) return selected;
    return CallCheck(Check);
}

bool ShouldProcessRunEntry(const std::vector<std::string>* SelectedComponents,
                           const std::vector<std::string>* SelectedTasks, const TRunEntry& Entry) {
    const TSetupInstallMode mode = Run().Data.Header.InstallMode;
    const bool silent = mode == TSetupInstallMode::Silent || mode == TSetupInstallMode::VerySilent;
    if (silent && Entry.Options.Contains(ruSkipIfSilent)) return false;
    if (mode == TSetupInstallMode::Normal && Entry.Options.Contains(ruSkipIfNotSilent)) return false;
    return ShouldProcessEntry(SelectedComponents, SelectedTasks, Entry.Components, Entry.Tasks, Entry.Languages,
                              Entry.Check);
}

bool ShouldProcessIconEntry(const std::vector<std::string>* SelectedComponents,
                            const std::vector<std::string>* SelectedTasks, bool NoIcons, const TIconEntry& Entry) {
    if (NoIcons && Entry.Tasks.empty()) return false;
    return ShouldProcessEntry(SelectedComponents, SelectedTasks, Entry.Components, Entry.Tasks, Entry.Languages,
                              Entry.Check);
}

} // namespace vs::setup
