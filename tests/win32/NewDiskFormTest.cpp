// What the next-disk dialog makes of the typed directory. The Dbcs suite runs again under code
// page 932.
#include <gtest/gtest.h>

#include <windows.h>

#include "ui/Edits.h"
#include "wizard/NewDiskForm.h"

using namespace vs;

namespace {

// Every call builds a new form, so text typed for one case can't affect the next.
std::string Sanitized(const std::string& typed) {
    wizard::TNewDiskForm form("setup-2.bin", nullptr);
    form.Find<ui::TEdit>("PathEdit").SetText(typed);
    return form.GetSanitizedPath();
}

std::string Current() {
    char buffer[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    std::string s(buffer, n);
    // Windows ends the current directory with a backslash only at a drive root; dropping it keeps
    // the expected text for "sub" from doubling it.
    if (s.back() == '\\') s.pop_back();
    return s;
}

TEST(NewDiskForm, TypedDirectoryIsTrimmedAndMadeFull) {
    EXPECT_EQ(Sanitized("  C:\\Disks\\Two\\ \t"), "C:\\Disks\\Two");
    EXPECT_EQ(Sanitized("C:\\"), "C:\\");
    EXPECT_EQ(Sanitized("sub\\"), Current() + "\\sub");
    EXPECT_EQ(Sanitized("   "), "");
}

TEST(NewDiskFormDbcs, TrailByteBackslashStays) {
    const std::string dir = "C:\\Disks\\\x95\x5c";
    // Outside 932 the last byte is an ordinary closing separator and is trimmed, leaving a lone
    // 0x95.
    EXPECT_EQ(Sanitized(dir), GetACP() == 932 ? dir : "C:\\Disks\\\x95");
}

} // namespace
