/*
 * Checks the block that carries an uninstaller's messages, its dialog font and the font size, by
 * encoding it, damaging it and reading it back. The block is a messages image followed by a
 * 44-byte trailer. It is read in two ways: alone in a file, or at the end of a program, where an
 * 8-byte tail holds the offset at which the block starts. Both readers report damage with the same
 * message, which the tests compare as text.
 */
#include "uninstlog/UninstallMessagesBlock.h"

#include <gtest/gtest.h>

#include <functional>

#include "setupdata/EnglishMessages.h"
#include "setupdata/MessagesFile.h"
#include "system/Exceptions.h"

namespace vs {
namespace {

using namespace std::string_literals;

// Returns the message of the Exception that f throws. The text for a normal return equals no
// expected message, so a missing refusal shows up in the failed comparison.
std::string DamagedMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message;
    }
    return "(no error)";
}

TEST(UninstallMessagesBlockTest, LayoutOfTheBlock) {
    const std::string& image = EnglishMessagesFile();
    const std::string block = EncodeUninstallMessagesBlock(image, "Tahoma", -11);
    // The 44 bytes are 8 of marker, 32 of font name and 4 of font size.
    ASSERT_EQ(block.size(), image.size() + 44);
    EXPECT_EQ(block.substr(0, image.size()), image);
    EXPECT_EQ(block.substr(image.size(), 8), "!ulo!000");
    // The name field is a length byte and room for 31 characters, padded with zeros: 1 + 6 + 25 =
    // 32.
    EXPECT_EQ(block.substr(image.size() + 8, 32), "\x06Tahoma"s + std::string(25, '\0'));
    // -11 is 0xfffffff5 in two's complement, stored low byte first.
    EXPECT_EQ(block.substr(image.size() + 40), "\xf5\xff\xff\xff"s);
}

TEST(UninstallMessagesBlockTest, FontNameIsCutTo31Characters) {
    const std::string name(40, 'F');
    const std::string block = EncodeUninstallMessagesBlock(EnglishMessagesFile(), name, 8);
    const TUninstallMessages m = DecodeUninstallMessagesBlock(block.data(), block.size());
    EXPECT_EQ(m.DialogFontName, name.substr(0, 31));
    EXPECT_EQ(m.DialogFontSize, 8);
    EXPECT_EQ(m.MessagesData, EnglishMessagesFile());
}

TEST(UninstallMessagesBlockTest, ProgramTailRoundTrip) {
    // A program of 100000 bytes ends with the block, "VMsg" and the value 100000.
    TMemoryFile program(std::vector<uint8_t>(100000, 0x90));
    const std::string block = EncodeUninstallMessagesBlock(EnglishMessagesFile(), "MS Sans Serif", 8);
    AppendUninstallMessagesBlock(program, block);
    ASSERT_EQ(program.Data.size(), 100000 + block.size() + 8);
    // 100000 is 0x000186a0, stored low byte first. The s suffix keeps the final zero byte, which a
    // plain C string would lose.
    EXPECT_EQ(std::string(program.Data.end() - 8, program.Data.end()), "VMsg\xa0\x86\x01\x00"s);
    EXPECT_EQ(std::string(program.Data.begin() + 100000, program.Data.end() - 8), block);

    const TUninstallMessages m = ReadUninstallProgramMessages(program);
    EXPECT_EQ(m.MessagesData, EnglishMessagesFile());
    EXPECT_EQ(m.DialogFontName, "MS Sans Serif");
    EXPECT_EQ(m.DialogFontSize, 8);
}

TEST(UninstallMessagesBlockTest, DetachedFileHoldsTheBlockAlone) {
    TMessageTexts texts = EnglishMessageTexts();
    // One changed text makes this image differ from the English one, so the comparison below would
    // notice built-in messages returned in place of those in the file.
    texts[0] = "Deutsch";
    const std::string image = BuildMessagesFile(texts);
    const std::string block = EncodeUninstallMessagesBlock(image, "Arial", 9);
    TMemoryFile file(std::vector<uint8_t>(block.begin(), block.end()));
    const TUninstallMessages m = ReadUninstallMessagesFile(file);
    EXPECT_EQ(m.MessagesData, image);
    EXPECT_EQ(m.DialogFontName, "Arial");
    // The same bytes carry no program tail, so reading them as a program is refused.
    EXPECT_EQ(DamagedMessage([&] { ReadUninstallProgramMessages(file); }), kUninstallMessagesDamaged);
}

TEST(UninstallMessagesBlockTest, DamageIsRefused) {
    const std::string block = EncodeUninstallMessagesBlock(EnglishMessagesFile(), "Arial", 9);
    std::vector<uint8_t> good(5000, 0x4d);
    good.insert(good.end(), block.begin(), block.end());
    const std::string tail = EncodeUninstallProgramTail(5000);
    good.insert(good.end(), tail.begin(), tail.end());
    const size_t n = good.size();

    struct Case {
        const char* What;
        std::function<void(std::vector<uint8_t>&)> Damage;
    };
    // Positions are counted from the end: 8 bytes of tail, then 44 of trailer, whose font length
    // byte lies at 8 and so 36 before the tail. The offset 5000 is 0x1388, so clearing its two low
    // bytes makes it 0, which points at the filler.
    const Case cases[] = {
        {"tail id", [](auto& d) { d[d.size() - 7] = 'm'; }},
        {"offset beyond the file", [](auto& d) { d[d.size() - 1] = 0x7f; }},
        {"offset leaving no room for the trailer", [n](auto& d) { d[n - 4] = static_cast<uint8_t>((n - 8 - 43) & 0xff);
                                                                   d[n - 3] = static_cast<uint8_t>((n - 8 - 43) >> 8); }},
        {"offset before the block", [](auto& d) { d[d.size() - 4] = 0; d[d.size() - 3] = 0; }},
        {"marker", [](auto& d) { d[d.size() - 8 - 44] = '?'; }},
        {"font name length above 31", [](auto& d) { d[d.size() - 8 - 36] = 32; }},
        {"a byte of the messages image", [](auto& d) { d[5000 + 100] ^= 1; }},
        {"cut in the middle", [](auto& d) { d.erase(d.begin() + 5100, d.begin() + 5200); }},
        {"only the tail", [](auto& d) { d.erase(d.begin(), d.end() - 8); }},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so that no damage carries over to the next.
        TMemoryFile f(good);
        c.Damage(f.Data);
        EXPECT_EQ(DamagedMessage([&] { ReadUninstallProgramMessages(f); }), kUninstallMessagesDamaged) << c.What;
    }
    // The undamaged bytes must pass, or the refusals above would prove nothing.
    TMemoryFile intact(good);
    EXPECT_NO_THROW(ReadUninstallProgramMessages(intact));
    TMemoryFile empty;
    EXPECT_EQ(DamagedMessage([&] { ReadUninstallMessagesFile(empty); }), kUninstallMessagesDamaged);
}

} // namespace
} // namespace vs
