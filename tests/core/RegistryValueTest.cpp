#include <gtest/gtest.h>

#include "install/RegistryValue.h"
#include "run/RunState.h"

using namespace vs;
using namespace vs::install;

namespace {

TRegistryEntry Entry(TRegistryValueType typ, std::string data, TRegistryOptions options = {}) {
    TRegistryEntry e;
    e.Typ = typ;
    e.ValueData = std::move(data);
    e.Options = options;
    return e;
}

// Takes an explicit length because a plain conversion from a literal would stop at the first zero.
// The length counts the zeros written out: "C:\Old;C:\App" is 13 characters, so with its
// terminator n is 14.
std::string Z(const char* s, size_t n) { return std::string(s, n); }

class RegistryValue : public ::testing::Test {
protected:
    void SetUp() override { setup::ResetRun(); }
    void TearDown() override { setup::ResetRun(); }
};

} // namespace

TEST_F(RegistryValue, StringsTakeTheOldDataAndEndInOneZero) {
    using T = TRegistryValueType;
    struct {
        T typ;
        const char* data;
        std::string old;
        uint32_t type;
        std::string bytes;
    } cases[] = {
        {T::String, "{olddata};C:\\App", "C:\\Old", regtype::Sz, Z("C:\\Old;C:\\App\0", 14)},
        {T::String, "{olddata};C:\\App", "", regtype::Sz, Z(";C:\\App\0", 8)},
        {T::ExpandString, "%PATH%;{olddata}", "x", regtype::ExpandSz, Z("%PATH%;x\0", 9)},
        {T::String, "", "", regtype::Sz, Z("\0", 1)},
        // The escape gives a literal brace; the old data is not inserted there.
        {T::String, "{{olddata}", "x", regtype::Sz, Z("{olddata}\0", 10)},
    };
    for (const auto& c : cases) {
        // The std::nullopt stands for a value with no known existing type.
        const TRegistryValueData v = RegistryValueToWrite(Entry(c.typ, c.data), c.old, std::nullopt);
        EXPECT_EQ(v.Type, c.type) << c.data;
        EXPECT_EQ(v.Bytes, c.bytes) << c.data;
    }
}

// The closing zeros are completed, not blindly added: "Name{break}" already ends in one zero and
// gains one, while "one{break}two" gains two, giving 3 + 1 + 3 + 2 = 9 bytes.
TEST_F(RegistryValue, MultiStringsEndInTwoZeros) {
    struct {
        const char* data;
        std::string old;
        std::string bytes;
    } cases[] = {
        // The old strings as read keep the zero after their last string.
        {"{olddata}Name{break}", Z("a\0b\0", 4), Z("a\0b\0Name\0\0", 10)},
        {"{olddata}Name{break}", "", Z("Name\0\0", 6)},
        {"one{break}two", "", Z("one\0two\0\0", 9)},
        {"", "", Z("\0\0", 2)},
    };
    for (const auto& c : cases) {
        const TRegistryValueData v = RegistryValueToWrite(Entry(TRegistryValueType::MultiString, c.data), c.old, {});
        EXPECT_EQ(v.Type, regtype::MultiSz);
        EXPECT_EQ(v.Bytes, c.bytes) << c.data;
    }
}

TEST_F(RegistryValue, PreserveStringTypeKeepsOnlyAStringType) {
    const TRegistryEntry e = Entry(TRegistryValueType::String, "v", {roPreserveStringType});
    EXPECT_EQ(RegistryValueToWrite(e, "", regtype::ExpandSz).Type, regtype::ExpandSz);
    EXPECT_EQ(RegistryValueToWrite(e, "", regtype::Sz).Type, regtype::Sz);
    // A numeric old type must not be carried over, or string bytes would be stored under a
    // number's type.
    EXPECT_EQ(RegistryValueToWrite(e, "", regtype::DWord).Type, regtype::Sz);
    EXPECT_EQ(RegistryValueToWrite(e, "", std::nullopt).Type, regtype::Sz);
    // Without the option the entry's own type is written.
    EXPECT_EQ(RegistryValueToWrite(Entry(TRegistryValueType::String, "v"), "", regtype::ExpandSz).Type, regtype::Sz);
}

TEST_F(RegistryValue, NumbersAndBinaryDataAreWrittenAsStored) {
    const TRegistryValueData dword = RegistryValueToWrite(Entry(TRegistryValueType::DWord, Z("\x78\x56\x34\x12", 4)), "", {});
    EXPECT_EQ(dword.Type, regtype::DWord);
    EXPECT_EQ(dword.Bytes, Z("\x78\x56\x34\x12", 4));
    // Damaged number data is padded, never read past its end.
    EXPECT_EQ(RegistryValueToWrite(Entry(TRegistryValueType::DWord, "\x01"), "", {}).Bytes, Z("\x01\0\0\0", 4));

    // Binary data is not expanded: braces and zeros stay as they are.
    const std::string raw = Z("{app}\0\xFF", 7);
    // "{app}" followed by a zero and 0xFF is 7 bytes, and the same 7 must come out, with no
    // terminator appended.
    const TRegistryValueData bin = RegistryValueToWrite(Entry(TRegistryValueType::Binary, raw), "", {});
    EXPECT_EQ(bin.Type, regtype::Binary);
    EXPECT_EQ(bin.Bytes, raw);
}

TEST_F(RegistryValue, OnlyStringKindsReadTheOldData) {
    using T = TRegistryValueType;
    EXPECT_TRUE(RegistryEntryUsesOldData(Entry(T::String, "x{olddata}")));
    EXPECT_TRUE(RegistryEntryUsesOldData(Entry(T::MultiString, "{olddata}")));
    EXPECT_FALSE(RegistryEntryUsesOldData(Entry(T::String, "{OldData}"))); // the search is case-sensitive
    EXPECT_FALSE(RegistryEntryUsesOldData(Entry(T::Binary, "{olddata}")));
    EXPECT_FALSE(RegistryEntryUsesOldData(Entry(T::String, "plain")));
}
