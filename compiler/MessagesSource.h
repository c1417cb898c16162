// A language's messages in their source form: a TOML file that gives texts by message name,
//   SetupAppRunningError = "Setup has found that %1 is running. ..."
// (the name with or without its "msg" prefix). Messages it leaves out keep the built-in English
// text, with a warning; the result is the messages file image a language entry carries.
#pragma once
#include <filesystem>
#include <string>

#include "compiler/Diagnostics.h"

namespace vs {

// The image of the messages of File (shown as DisplayName), converted into CodePage. Problems are
// reported to Diag; the image is still complete (English where a text was wrong).
std::string CompileMessagesSource(const std::filesystem::path& file, const std::string& displayName,
                                  uint32_t codePage, TDiagnostics& diag);

// Whether a messages_file names a source (.toml) rather than a ready image.
bool IsMessagesSource(const std::filesystem::path& file);

} // namespace vs
