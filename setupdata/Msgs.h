// The activation of a language: its messages fill the message table (system/MessageTable.h, which
// this header includes for its users), its texts and captions become the active ones.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "system/MessageTable.h"
#include "setupdata/Struct.h"

namespace vs {

// -- The messages file ------------------------------------------------------------------------

// Fills the table from a messages file image. A damaged image raises Exception with the fixed
// English corruption text and leaves the table as it was.
void AssignSetupMessages(const void* data, size_t size);
inline void AssignSetupMessages(std::string_view image) { AssignSetupMessages(image.data(), image.size()); }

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
