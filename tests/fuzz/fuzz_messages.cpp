// Fuzzes the messages file reader with arbitrary images, and the placeholder formatter with the
// texts of every image it accepts.
//
// Seeds in corpus/messages/ were written with BuildMessagesFile: english.msg is the built-in
// English image (EnglishMessagesFile()), empty.msg holds 194 empty texts, and short.msg holds
// short texts full of placeholders and percent signs ("%1", "%%", "%9x", a lone "%", ...), one
// per message number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "setupdata/MessagesFile.h"
#include "setupdata/Msgs.h"
#include "system/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        vs::AssignSetupMessages(data, size);
    } catch (const vs::Exception&) {
        return 0;
    }
    // An accepted image must survive the writer unchanged in its texts.
    vs::TMessageTexts texts;
    for (int i = 0; i < vs::kSetupMessageCount; ++i) texts[i] = vs::SetupMessage(static_cast<vs::TSetupMessageID>(i));
    const std::string rebuilt = vs::BuildMessagesFile(texts);
    if (vs::ParseMessagesFile(rebuilt.data(), rebuilt.size()) != texts) std::abort();

    const std::vector<std::string> args = {"a", "%1", "", "%%", "x", "%9", "long argument", "8", "9"};
    for (int n = 0; n <= 9; n += 3)
        for (const std::string& text : texts) {
            const std::string out = vs::FmtMessage(text, std::span<const std::string>(args.data(), n));
            // Without arguments only "%%" can change the text, and only by shortening it.
            if (n == 0 && out.size() > text.size()) std::abort();
        }
    return 0;
}
