// The built-in English language: the default of every setup, from resources/EnglishMessages.def.
#pragma once
#include <string>

#include "setupdata/MessagesFile.h"

namespace vs {

const TMessageTexts& EnglishMessageTexts();
// Its messages file image, as the compiler stores it in a language entry.
const std::string& EnglishMessagesFile();

} // namespace vs
