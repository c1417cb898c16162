// The message table of the active language, its placeholder formatting and the default captions
// of message boxes: every text the setup shows comes from here. The table is filled from the
// setup data's messages (setupdata/Msgs.h); it sits here so that every layer may show its texts.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "system/MsgIDs.h"

namespace vs {

// One text per message, in message order.
using TMessageTexts = std::array<std::string, kSetupMessageCount>;

// -- The table -------------------------------------------------------------------------------

// The current text of a message; empty until a language (or a preset) filled it. An ID outside
// the table raises Exception.
const std::string& SetupMessage(TSetupMessageID id);
// Replaces one text; start-up presets the few texts it may need before any language is loaded.
void SetSetupMessage(TSetupMessageID id, std::string text);
// Empties the whole table (program end; tests).
void ClearSetupMessages();

// Replaces the whole table at once (a language's messages, parsed completely beforehand).
void ReplaceSetupMessages(TMessageTexts texts);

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

} // namespace vs
