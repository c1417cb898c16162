#include "run/StartupLogic.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "run/CommandLine.h"
#include "system/AsciiText.h"
#include "system/CRC32.h"

namespace vs::setup {
namespace {

bool ListNames(const std::string& commaText, const std::string& name) {
    for (const auto& item : SplitCommaText(commaText))
        if (SameText(item, name)) return true;
    return false;
}

uint64_t FileSize(const TSetupData& data, const TFileEntry& f) {
    if (f.LocationEntry >= 0 && static_cast<size_t>(f.LocationEntry) < data.Entries.FileLocations.size())
        return data.Entries.FileLocations[static_cast<size_t>(f.LocationEntry)].UncompressedSize;
    return f.ExternalSize;
}

} // namespace

std::string MakeUninstallKeyBaseName(const std::string& appId) {
    if (appId.size() <= 57) return appId;
    char crc[9];
    std::snprintf(crc, sizeof crc, "%.8x", static_cast<unsigned>(CRC32Of(appId.data(), appId.size())));
    return appId.substr(0, 48) + "~" + crc;
}

TLanguageChoice ChooseLanguage(const TSetupData& data, const std::string& initLang, uint32_t detectedId) {
    const auto& langs = data.Entries.Languages;
    TLanguageChoice choice;
    choice.ShowDialog = data.Header.ShowLanguageDialogSetting == TSetupLanguageDialog::Yes;
    if (!initLang.empty())
        for (size_t i = 0; i < langs.size(); ++i)
            if (SameText(langs[i].Name, initLang)) return {static_cast<int>(i), false};
    if (detectedId != 0) {
        for (size_t i = 0; i < langs.size(); ++i)
            if (langs[i].LanguageID == detectedId) return {static_cast<int>(i), choice.ShowDialog};
        for (size_t i = 0; i < langs.size(); ++i)
            if ((langs[i].LanguageID & 0x3FF) == (detectedId & 0x3FF)) return {static_cast<int>(i), choice.ShowDialog};
    }
    if (data.Header.ShowLanguageDialogSetting == TSetupLanguageDialog::Auto) choice.ShowDialog = true;
    return choice;
}

std::optional<TSetupMessageID> PrivilegesFailure(TSetupPrivileges required, bool isAdmin, bool isPowerUserOrAdmin) {
    if (required == TSetupPrivileges::PowerUser && !isPowerUserOrAdmin) return msgPowerUserPrivilegesRequired;
    if (required == TSetupPrivileges::Admin && !isAdmin) return msgAdminPrivilegesRequired;
    return std::nullopt;
}

int64_t ComputeDiskSpace(TSetupData& data, const std::function<uint64_t(const TFileEntry&)>& externalSize) {
    auto& e = data.Entries;
    auto space = static_cast<int64_t>(data.Header.ExtraDiskSpaceRequired);
    for (auto& f : e.Files) {
        bool unconditional = f.Components.empty() && f.Tasks.empty() && f.Check.empty();
        if (f.LocationEntry < 0) {
            f.ExternalSize = 0;
            try {
                f.ExternalSize = externalSize(f);
            } catch (...) {
                f.ExternalSize = 0; // a pattern that cannot be searched counts as nothing
            }
        }
        if (unconditional) space += static_cast<int64_t>(FileSize(data, f));
    }
    for (auto& c : e.Components) {
        c.Size = c.ExtraDiskSpaceRequired;
        for (const auto& f : e.Files)
            if (f.Tasks.empty() && f.Check.empty() && ListNames(f.Components, c.Name)) c.Size += FileSize(data, f);
    }
    bool first = true;
    uint64_t smallest = 0;
    for (auto& t : e.Types) {
        t.Size = 0;
        bool custom = t.Options.Contains(tyCustom);
        for (const auto& c : e.Components)
            if (ListNames(c.Types, t.Name) && (!custom || c.Options.Contains(coFixed))) t.Size += c.Size;
        if (first || t.Size < smallest) smallest = t.Size;
        first = false;
    }
    if (!e.Types.empty()) space += static_cast<int64_t>(smallest);
    return space;
}

} // namespace vs::setup
