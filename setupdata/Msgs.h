// The message table of the active language, its placeholder formatting, the activation of a
// language and the default captions of message boxes. Every text the setup shows comes from here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "setupdata/MsgIDs.h"
#include "setupdata/Struct.h"

namespace vs {

// -- The table -------------------------------------------------------------------------------

// The current text of a message; empty until a language (or a preset) filled it. An ID outside
// the table raises Exception.
const std::string& SetupMessage(TSetupMessageID id);
// Replaces one text; start-up presets the few texts it may need before any language is loaded.
void SetSetupMessage(TSetupMessageID id, std::string text);
// Empties the whole table (program end; tests).
void ClearSetupMessages();

// Fills the table from a messages file image. A damaged image raises Exception with the fixed
// English corruption text and leaves the table as it was.
void AssignSetupMessages(const void* data, size_t size);
inline void AssignSetupMessages(std::string_view image) { AssignSetupMessages(image.data(), image.size()); }

// -- Formatting ------------------------------------------------------------------------------

// Replaces "%1" to "%9" (up to the number of arguments) with the arguments, inserted as they are;
// "%%" gives "%"; any other "%" sequence, and a placeholder without argument, stays unchanged.
std::string FmtMessage(std::string_view text, std::span<const std::string> args);
inline std::string FmtMessage(std::string_view text, std::initializer_list<std::string> args) {
    return FmtMessage(text, std::span<const std::string>(args.begin(), args.size()));
}
std::string FmtSetupMessage(TSetupMessageID id, std::span<const std::string> args);
inline std::string FmtSetupMessage(TSetupMessageID id, std::initializer_list<std::string> args) {
    return FmtSetupMessage(id, std::span<const std::string>(args.begin(), args.size()));
}
std::string FmtSetupMessage1(TSetupMessageID id, const std::string& arg1);

// -- Message box kinds and their default captions ----------------------------------------------

enum TMsgBoxType : uint8_t { mbInformation = 0, mbConfirmation = 1, mbError = 2, mbCriticalError = 3 };

void SetMessageBoxCaption(TMsgBoxType typ, std::string caption);
// Forgets every caption set, so the standard ones apply again (tests).
void ResetMessageBoxCaptions();
// The caption a box of kind typ shows: caption when not empty, else the caption set for the
// kind, else the standard English one ("Information", "Confirm", "Error", "Error").
std::string MsgBoxCaption(TMsgBoxType typ, const std::string& caption);
// The system icon flag of a kind (MB_ICONINFORMATION, MB_ICONQUESTION, MB_ICONEXCLAMATION,
// MB_ICONSTOP), as plain numbers so that the choice stays portable.
uint32_t MsgBoxIconFlag(TMsgBoxType typ);

// -- The active language ---------------------------------------------------------------------

// Index of the active language entry; -1 until one has been activated.
int ActiveLanguageIndex();
// A copy of the active language entry (fonts and texts of the wizard and dialogs).
const TSetupLanguageEntry& ActiveLanguageEntry();
// The active license, info-before and info-after texts: the language's own, else the header's.
const std::string& ActiveLicenseText();
const std::string& ActiveInfoBeforeText();
const std::string& ActiveInfoAfterText();

// Called after a language has become active, with its index: the layers above the core retitle
// the application and tell the loader there.
using TLanguageActivatedHook = std::function<void(int index)>;
void SetLanguageActivatedHook(TLanguageActivatedHook hook);

// Activates language entry `index` of data: loads its messages, copies the entry, sets the
// active texts and the default box captions, names the default setup types in the new language,
// then calls the hook. Nothing happens (and false is returned) when that language is already
// active. An index outside the language list or a damaged messages file raises Exception
// before anything has changed.
bool SetActiveLanguage(TSetupData& data, int index);
// Back to the state before any activation (tests).
void ResetActiveLanguage();

} // namespace vs
