#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstring>
#include <fstream>
#include <string>

#include "harness/Harness.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/ComWin32.h"
#include "system/InstFunc.h"
#include "system/PathFunc.h"

using namespace vs;

namespace {

// What a link file holds, read back through the shell's own IShellLinkA.
struct TLinkContents {
    std::string Path, Arguments, WorkingDir, Description, IconFile;
    int IconIndex = -1;
    WORD HotKey = 0;
};

// The fixed header of a link file, read from the file itself: icon index, show command and hot
// key at offsets 0x38, 0x3C and 0x40 after the header size 0x4C and the shell link class.
struct TLinkHeader {
    uint32_t IconIndex = 0, ShowCmd = 0;
    uint16_t HotKey = 0;
};

bool ReadLinkHeader(const std::string& filename, TLinkHeader& h) {
    std::ifstream in(filename, std::ios::binary);
    unsigned char b[0x4C] = {};
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char start[] = {0x4C, 0, 0, 0, 0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    if (memcmp(b, start, sizeof start) != 0) return false;
    auto u32 = [&](int at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    };
    h.IconIndex = u32(0x38);
    h.ShowCmd = u32(0x3C);
    h.HotKey = static_cast<uint16_t>(b[0x40] | b[0x41] << 8);
    return true;
}

bool ReadLink(const std::string& filename, TLinkContents& c) {
    TComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.PutVoid())))
        return false;
    TComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid()))) return false;
    if (FAILED(file->Load(AnsiToWide(filename).c_str(), STGM_READ))) return false;
    char buffer[MAX_PATH];
    auto text = [&](HRESULT hr) { return SUCCEEDED(hr) ? std::string(buffer) : std::string("(failed)"); };
    c.Path = text(link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH));
    c.Arguments = text(link->GetArguments(buffer, MAX_PATH));
    c.WorkingDir = text(link->GetWorkingDirectory(buffer, MAX_PATH));
    c.Description = text(link->GetDescription(buffer, MAX_PATH));
    c.IconFile = text(link->GetIconLocation(buffer, MAX_PATH, &c.IconIndex));
    link->GetHotkey(&c.HotKey);
    return true;
}

class ShellLinks : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = GetTempDir() + "vs-shelllink-" + std::to_string(GetCurrentProcessId()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA(Dir.c_str(), nullptr);
    }
    void TearDown() override { DelTree(Dir, true, true, true); }
    std::string Notepad() const { return AddBackslash(GetWinDir()) + "notepad.exe"; }
    TComInitialization Com;
    std::string Dir;
};

} // namespace

TEST_F(ShellLinks, WritesEveryFieldGiven) {
    std::string lnk = Dir + "\\Editor.lnk";
    std::string icon = AddBackslash(GetSystemDir()) + "shell32.dll";
    ASSERT_TRUE(CreateShellLink(lnk, "Edit the notes", Notepad(), "notes.txt", Dir, icon, 3, SW_SHOWMAXIMIZED,
                                MAKEWORD('E', HOTKEYF_CONTROL | HOTKEYF_ALT)));
    TLinkContents c;
    ASSERT_TRUE(ReadLink(lnk, c));
    EXPECT_EQ(PathCompare(c.Path, Notepad()), 0) << c.Path;
    EXPECT_EQ(c.Arguments, "notes.txt");
    EXPECT_EQ(c.WorkingDir, Dir);
    EXPECT_EQ(c.Description, "Edit the notes");
    EXPECT_EQ(PathCompare(c.IconFile, icon), 0) << c.IconFile;
    EXPECT_EQ(c.IconIndex, 3);
    EXPECT_EQ(c.HotKey, MAKEWORD('E', HOTKEYF_CONTROL | HOTKEYF_ALT));
    // Wine's reader gives every show command but "normal" back as normal: read the file itself.
    TLinkHeader h;
    ASSERT_TRUE(ReadLinkHeader(lnk, h));
    EXPECT_EQ(h.IconIndex, 3u);
    EXPECT_EQ(h.ShowCmd, unsigned(SW_SHOWMAXIMIZED));
    EXPECT_EQ(h.HotKey, MAKEWORD('E', HOTKEYF_CONTROL | HOTKEYF_ALT));
}

TEST_F(ShellLinks, LeavesOutEmptyFields) {
    std::string lnk = Dir + "\\Plain.lnk";
    ASSERT_TRUE(CreateShellLink(lnk, "", Notepad(), "", "", "", 0, SW_SHOWNORMAL));
    TLinkContents c;
    ASSERT_TRUE(ReadLink(lnk, c));
    EXPECT_EQ(PathCompare(c.Path, Notepad()), 0) << c.Path;
    EXPECT_EQ(c.Arguments, "");
    EXPECT_EQ(c.WorkingDir, "");
    EXPECT_EQ(c.Description, "");
    EXPECT_EQ(c.IconFile, "");
    TLinkHeader h;
    ASSERT_TRUE(ReadLinkHeader(lnk, h));
    EXPECT_EQ(h.ShowCmd, unsigned(SW_SHOWNORMAL));
    EXPECT_EQ(h.HotKey, 0);
}

TEST_F(ShellLinks, ReportsALinkThatCannotBeSaved) {
    EXPECT_FALSE(CreateShellLink(Dir + "\\no such folder\\x.lnk", "", Notepad(), "", "", "", 0, SW_SHOWNORMAL));
}

// Read natively with lnkinfo afterwards (tests/win32/comserver/CheckShellLink.cmake).
TEST_F(ShellLinks, WritesTheLinkForLnkinfo) {
    std::string lnk = test::ArtifactDir() + "vs-lnkinfo-check.lnk";
    DeleteFileA(lnk.c_str());
    ASSERT_TRUE(CreateShellLink(lnk, "Vell Setup lnkinfo check", Notepad(), "--alpha \"beta gamma\"", GetWinDir(),
                                AddBackslash(GetSystemDir()) + "shell32.dll", 2, SW_SHOWMINNOACTIVE));
    TLinkHeader h;
    ASSERT_TRUE(ReadLinkHeader(lnk, h));
    EXPECT_EQ(h.ShowCmd, unsigned(SW_SHOWMINNOACTIVE));
}
