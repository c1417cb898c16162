/*
 * Checks how one flag bit in a PIF file is switched and how a font entry is removed from win.ini.
 * The PIF tests write a file of filler bytes with a chosen flag byte, backdate it, call
 * ModifyPifFile and compare the whole content or the write time. The backdating lets them tell a
 * file that was left alone from one rewritten with the same bytes.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/InstFunc.h"

using namespace vs;

namespace {

class PifFile : public ::testing::Test {
protected:
    void SetUp() override {
        Name = GetTempDir() + "vs-pif-" + std::to_string(GetCurrentProcessId()) + ".pif";
    }
    void TearDown() override { DeleteFileA(Name.c_str()); }
    void Write(size_t size, uint8_t flags) {
        std::string data(size, '\x5A');
        if (size > PifFlagsOffset) data[PifFlagsOffset] = static_cast<char>(flags);
        // The temporary stream closes at the end of this statement, so the file is free for the
        // exclusive open below. The time is set last because writing the content would renew it.
        std::ofstream(Name, std::ios::binary) << data;
        // An old time, so that a write shows in the file's time.
        HANDLE h = CreateFileA(Name.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        FILETIME old{0x12345678u, 0x01C00000u};
        SetFileTime(h, nullptr, nullptr, &old);
        CloseHandle(h);
    }
    std::string Read() {
        std::ifstream in(Name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    ULONGLONG WriteTime() {
        WIN32_FILE_ATTRIBUTE_DATA d{};
        GetFileAttributesExA(Name.c_str(), GetFileExInfoStandard, &d);
        return (ULONGLONG(d.ftLastWriteTime.dwHighDateTime) << 32) | d.ftLastWriteTime.dwLowDateTime;
    }
    std::string Name;
};

} // namespace

TEST_F(PifFile, TooShortAFileIsLeftAlone) {
    // One byte below the minimum: the result is false, without an exception and without a write.
    Write(PifMinSize - 1, 0);
    std::string before = Read();
    ULONGLONG time = WriteTime();
    EXPECT_FALSE(ModifyPifFile(Name, true));
    EXPECT_EQ(Read(), before);
    EXPECT_EQ(WriteTime(), time);
}

// True sets bit 0x10 and false clears it, so 0xEF becomes 0xFF and 0xFF becomes 0xEF. Comparing
// the whole file shows that the other seven bits and all the filler bytes stay.
TEST_F(PifFile, InvertsOnlyTheCloseOnExitBit) {
    struct {
        uint8_t flags;
        bool closeOnExit;
        uint8_t expected;
    } cases[] = {
        {0x00, true, 0x10},
        {0xEF, true, 0xFF},
        {0xFF, false, 0xEF},
        {0x10, false, 0x00},
    };
    for (const auto& c : cases) {
        Write(PifMinSize, c.flags);
        std::string expected = Read();
        expected[PifFlagsOffset] = static_cast<char>(c.expected);
        EXPECT_TRUE(ModifyPifFile(Name, c.closeOnExit));
        EXPECT_EQ(Read(), expected) << int(c.flags);
    }
}

TEST_F(PifFile, AMatchingFlagIsNotWritten) {
    Write(PifMinSize, 0x10);
    ULONGLONG time = WriteTime();
    EXPECT_TRUE(ModifyPifFile(Name, true));
    EXPECT_EQ(WriteTime(), time);
    // The opposite match: the bit is already clear and false is asked for.
    Write(545, 0x00);
    time = WriteTime();
    EXPECT_TRUE(ModifyPifFile(Name, false));
    EXPECT_EQ(WriteTime(), time);
}

TEST_F(PifFile, OpenErrorsRaise) {
    EXPECT_THROW(ModifyPifFile(Name + ".missing", true), EInOutError);
    // Held open by another writer: the file is shared for reading only.
    Write(PifMinSize, 0);
    // This handle itself shares both reading and writing, so the refusal comes from its write
    // access, which the function's own open doesn't tolerate.
    HANDLE h = CreateFileA(Name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_THROW(ModifyPifFile(Name, true), EInOutError);
    CloseHandle(h);
}

TEST(UnregisterFont, RemovesTheFontsEntry) {
    // Windows NT keeps the entries in the "Fonts" section of win.ini (mapped to its registry).
    ASSERT_TRUE(UsingWinNT());
    const char* name = "Vell Setup Test Font (TrueType)";
    ASSERT_TRUE(WriteProfileStringA("Fonts", name, "vs-test-font.ttf"));
    // Proves the entry was there, since otherwise its absence after the call would mean nothing.
    ASSERT_TRUE(IniKeyExists("Fonts", name, ""));
    UnregisterFont(name, "vs-test-font.ttf"); // no such resource: nothing to report
    EXPECT_FALSE(IniKeyExists("Fonts", name, ""));
}
