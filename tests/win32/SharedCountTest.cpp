/*
 * Checks the use counts of shared files in the machine's registry: how a count goes up and down in
 * each form it may be stored in, and when it is removed. A test works on one value named after an
 * invented file; a table row stores the starting value, calls the function and compares the type
 * and bytes left behind. Storing and reading back go straight to the registry functions, so the
 * code under test does not vouch for itself. The account that runs this needs full access to the
 * key under HKEY_LOCAL_MACHINE.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "system/RegKeyWin32.h"
#include "system/SharedCount.h"

using namespace vs;
using namespace std::string_literals;

namespace {

// A stored value: its registry type and bytes.
struct TStored {
    DWORD Type;
    std::string Data;
    bool operator==(const TStored&) const = default;
};

// Prints the bytes as numbers, since most are not printable: a DWORD of 1 shows as "type 4 bytes 1
// 0 0 0".
std::ostream& operator<<(std::ostream& os, const TStored& v) {
    os << "type " << v.Type << " bytes";
    for (unsigned char c : v.Data) os << ' ' << static_cast<int>(c);
    return os;
}

// Works on values named after files that no other program uses, and removes them afterwards.
class SharedCountTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The full path is the value's name in the registry. The test's name is part of it, so
        // tests do not share a count.
        Name = "C:\\vs-sharedcount-test-" + std::to_string(GetCurrentProcessId()) + "\\" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dll";
        ASSERT_EQ(Key.Create(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, KEY_ALL_ACCESS), ERROR_SUCCESS);
        RegDeleteValueA(Key.Get(), Name.c_str());
    }
    void TearDown() override { RegDeleteValueA(Key.Get(), Name.c_str()); }

    // Deletes first, so that an empty optional leaves no value and nothing of the previous row
    // remains.
    void Store(const std::optional<TStored>& v) {
        RegDeleteValueA(Key.Get(), Name.c_str());
        if (v) {
            ASSERT_EQ(RegSetValueExA(Key.Get(), Name.c_str(), 0, v->Type, reinterpret_cast<const BYTE*>(v->Data.data()),
                                     static_cast<DWORD>(v->Data.size())),
                      ERROR_SUCCESS);
        }
    }
    std::optional<TStored> Stored() {
        // A value longer than 64 bytes makes the query fail and would look absent; the rows here
        // stay far below that.
        char buffer[64];
        DWORD type = 0, size = sizeof buffer;
        if (RegQueryValueExA(Key.Get(), Name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        return TStored{type, std::string(buffer, size)};
    }

    std::string Name;
    TRegKey Key;
};

// The bytes as they lie in memory, lowest first on Windows.
TStored Dword(uint32_t n) { return {REG_DWORD, std::string(reinterpret_cast<const char*>(&n), 4)}; }
TStored Sz(const std::string& s) { return {REG_SZ, s + '\0'}; }
// Callers pass literals with the s suffix, which keeps embedded NULs; a plain literal would end at
// the first one.
TStored Binary(const std::string& bytes) { return {REG_BINARY, bytes}; }

TEST_F(SharedCountTest, IncrementInEveryStoredType) {
    struct Case {
        const char* Name;
        std::optional<TStored> Before;
        bool AlreadyExisted;
        TStored After;
    };
    // A file that was there before counts as one use, but just when no use is counted yet: absent
    // or 0 becomes 2, while 3 becomes 4. Negative counts start again from 0, and the highest count
    // stays put instead of turning negative. The stored form is kept, so the four bytes 1 1 0 0
    // (257) become 2 1 0 0 (258). What cannot be read as a count is replaced by a DWORD.
    const Case cases[] = {
        {"new count", std::nullopt, false, Dword(1)},
        {"new count of a file that was there", std::nullopt, true, Dword(2)},
        {"dword", Dword(3), true, Dword(4)},
        {"dword 0 of a file that was there", Dword(0), true, Dword(2)},
        {"negative dword", Dword(0xFFFFFFFF), false, Dword(1)},
        {"dword at its limit stays", Dword(0x7FFFFFFF), false, Dword(0x7FFFFFFF)},
        {"text", Sz("5"), false, Sz("6")},
        {"text 0 of a file that was there", Sz("0"), true, Sz("2")},
        {"binary of 1 byte is written with 4", Binary("\x07"s), false, Binary("\x08\0\0\0"s)},
        {"binary of 4 bytes", Binary("\x01\x01\0\0"s), false, Binary("\x02\x01\0\0"s)},
        {"binary of 5 bytes is no count", Binary("\x01\0\0\0\0"s), false, Dword(1)},
        {"text that is no number", Sz("many"), true, Dword(2)},
        {"multi-string is no count", TStored{REG_MULTI_SZ, "5\0\0"s}, false, Dword(1)},
    };
    for (const Case& c : cases) {
        Store(c.Before);
        IncrementSharedCount(Name, c.AlreadyExisted);
        EXPECT_EQ(Stored(), c.After) << c.Name;
    }
}

TEST_F(SharedCountTest, DecrementInEveryStoredType) {
    struct Case {
        const char* Name;
        std::optional<TStored> Before;
        bool Unused;
        std::optional<TStored> After;
    };
    // A count of 1 or less is deleted and reported as unused. The two bytes 0 1 mean 256, so one
    // less is 255, written with four bytes. An unreadable count is set to 1 and reported as still
    // in use, so the file is kept when in doubt.
    const Case cases[] = {
        {"no count: left absent", std::nullopt, false, std::nullopt},
        {"dword 1 is deleted", Dword(1), true, std::nullopt},
        {"dword 0 is deleted", Dword(0), true, std::nullopt},
        {"negative dword is deleted", Dword(0x80000000), true, std::nullopt},
        {"dword", Dword(5), false, Dword(4)},
        {"text", Sz("3"), false, Sz("2")},
        {"text 1 is deleted", Sz("1"), true, std::nullopt},
        {"binary of 2 bytes", Binary("\x00\x01"s), false, Binary("\xff\0\0\0"s)},
        {"unreadable count still counts one use", Sz("?"), false, Dword(1)},
    };
    for (const Case& c : cases) {
        Store(c.Before);
        // True means that no use is left.
        EXPECT_EQ(DecrementSharedCount(Name), c.Unused) << c.Name;
        EXPECT_EQ(Stored(), c.After) << c.Name;
    }
}

TEST_F(SharedCountTest, IncrementsAndDecrementsToZeroRemoveTheValue) {
    IncrementSharedCount(Name, true); // 2: the existing copy and ours
    IncrementSharedCount(Name, true); // 3
    EXPECT_FALSE(DecrementSharedCount(Name));
    EXPECT_FALSE(DecrementSharedCount(Name));
    EXPECT_EQ(Stored(), Dword(1));
    EXPECT_TRUE(DecrementSharedCount(Name));
    EXPECT_EQ(Stored(), std::nullopt);
    // With the value gone, another decrement reports false: an absent count says nothing about the
    // file being unused.
    EXPECT_FALSE(DecrementSharedCount(Name));
}

} // namespace
