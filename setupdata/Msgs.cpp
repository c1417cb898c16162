#include "setupdata/Msgs.h"

#include <utility>

#include "setupdata/MessagesFile.h"
#include "system/Exceptions.h"

namespace vs {

namespace {

struct TLanguageState {
    int Index = -1;
    TSetupLanguageEntry Entry;
    std::string LicenseText, InfoBeforeText, InfoAfterText;
    TLanguageActivatedHook Hook;
};

TLanguageState& Language() {
    static TLanguageState state;
    return state;
}

// Returns a reference to one of its arguments, so both must outlive the use of the result.
const std::string& OrFallback(const std::string& own, const std::string& fallback) {
    return own.empty() ? fallback : own;
}

// Reads the message table, so the new language must be loaded first. Types of kind User keep their
// own description.
void NameDefaultSetupTypes(std::vector<TSetupTypeEntry>& types) {
    for (TSetupTypeEntry& type : types) {
        switch (type.Typ) {
        case TSetupTypeType::DefaultFull: type.Description = SetupMessage(msgFullInstallation); break;
        case TSetupTypeType::DefaultCompact: type.Description = SetupMessage(msgCompactInstallation); break;
        case TSetupTypeType::DefaultCustom: type.Description = SetupMessage(msgCustomInstallation); break;
        case TSetupTypeType::User: break;
        }
    }
}

} // namespace

void AssignSetupMessages(const void* data, size_t size) {
    // Parsed completely before the table changes, so a damaged file never leaves a table mixed
    // from two languages.
    ReplaceSetupMessages(ParseMessagesFile(data, size));
}

int ActiveLanguageIndex() { return Language().Index; }
const TSetupLanguageEntry& ActiveLanguageEntry() { return Language().Entry; }
const std::string& ActiveLicenseText() { return Language().LicenseText; }
const std::string& ActiveInfoBeforeText() { return Language().InfoBeforeText; }
const std::string& ActiveInfoAfterText() { return Language().InfoAfterText; }

void SetLanguageActivatedHook(TLanguageActivatedHook hook) { Language().Hook = std::move(hook); }

bool SetActiveLanguage(TSetupData& data, int index) {
    TLanguageState& state = Language();
    // Only the index is compared, so a changed entry under the same index is not loaded again
    // until ResetActiveLanguage has run.
    if (index == state.Index) return false;
    if (index < 0 || static_cast<size_t>(index) >= data.Entries.Languages.size())
        throw Exception("Invalid language index " + std::to_string(index));
    const TSetupLanguageEntry& entry = data.Entries.Languages[static_cast<size_t>(index)];
    // The last step before the hook that is meant to refuse its input; it stands ahead of the
    // state changes so that a damaged image leaves the old language in place.
    AssignSetupMessages(entry.MessagesData);
    state.Index = index;
    state.Entry = entry;
    state.LicenseText = OrFallback(entry.LicenseText, data.Header.LicenseText);
    state.InfoBeforeText = OrFallback(entry.InfoBeforeText, data.Header.InfoBeforeText);
    state.InfoAfterText = OrFallback(entry.InfoAfterText, data.Header.InfoAfterText);
    SetMessageBoxCaption(mbInformation, SetupMessage(msgInformationTitle));
    SetMessageBoxCaption(mbConfirmation, SetupMessage(msgConfirmTitle));
    SetMessageBoxCaption(mbError, SetupMessage(msgErrorTitle));
    SetMessageBoxCaption(mbCriticalError, SetupMessage(msgErrorTitle));
    NameDefaultSetupTypes(data.Entries.Types);
    // Called last, so the hook already sees the new texts, captions and index. If it raises, the
    // language stays active.
    if (state.Hook) state.Hook(index);
    return true;
}

void ResetActiveLanguage() {
    TLanguageState& state = Language();
    // With -1 here the next activation runs in full, even for the same language. Messages,
    // captions and hook are left as they are.
    state.Index = -1;
    state.Entry = TSetupLanguageEntry();
    state.LicenseText.clear();
    state.InfoBeforeText.clear();
    state.InfoAfterText.clear();
}

} // namespace vs
