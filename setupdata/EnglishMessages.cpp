#include "setupdata/EnglishMessages.h"

#include <iterator>
#include <string>

namespace vs {

namespace {

// The definition file lists every message in number order under the name of MsgIDs.h; these
// checks keep the two in step at compile time.
#define MSG(number, name, text)                                                                   \
    static_assert((number) == (name), #name " has another number in MsgIDs.h");                    \
    static_assert(std::char_traits<char>::length(text) == sizeof(text) - 1, #name " holds a zero byte");
#include "resources/EnglishMessages.def"
#undef MSG

constexpr int kNumbers[] = {
#define MSG(number, name, text) number,
#include "resources/EnglishMessages.def"
#undef MSG
};
// Too few initialisers would still compile in MakeTexts and leave empty texts at the end, so the
// count is checked apart from the order.
static_assert(std::size(kNumbers) == kSetupMessageCount, "EnglishMessages.def must list every message once");

constexpr bool NumberedInOrder() {
    for (int i = 0; i < kSetupMessageCount; ++i)
        if (kNumbers[i] != i) return false;
    return true;
}
static_assert(NumberedInOrder(), "EnglishMessages.def must list the messages in number order");

// A table and a loop: a string constructed in place per message is code, some 6 KB of it.
constexpr const char* kTexts[] = {
#define MSG(number, name, text) text,
#include "resources/EnglishMessages.def"
#undef MSG
};

TMessageTexts MakeTexts() {
    TMessageTexts texts;
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = kTexts[i];
    return texts;
}

} // namespace

const TMessageTexts& EnglishMessageTexts() {
    static const TMessageTexts texts = MakeTexts();
    return texts;
}

const std::string& EnglishMessagesFile() {
    static const std::string image = BuildMessagesFile(EnglishMessageTexts());
    return image;
}

} // namespace vs
