#include "run/InternalError.h"

#include "setupdata/EnglishMessages.h"
#include "setupdata/Msgs.h"
#include "system/Exceptions.h"

namespace vs::setup {

void InternalError(const std::string& Detail) {
    // Before a language is loaded the table is empty; the detail must not be lost then.
    const std::string* text = &SetupMessage(msgErrorInternal2);
    if (text->empty()) text = &EnglishMessageTexts()[msgErrorInternal2];
    throw Exception(FmtMessage(*text, {Detail}));
}

} // namespace vs::setup
