/*
 * Makes link files with CreateShellLink and checks what ended up in them. ReadLink asks the shell
 * for the text fields, while ReadLinkHeader takes the show command and hot key from the bytes of
 * the file. The fixture keeps COM running and gives each test a folder that is deleted afterwards.
 * The last test writes to the artifact folder instead, so that its link and the text expected of
 * it outlive the run.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstring>
#include <fstream>
#include <string>

#include "ShellLinkReading.h"
#include "harness/Harness.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/ComWin32.h"
#include "system/InstFunc.h"
#include "system/PathFunc.h"

using namespace vs;
using namespace vs::test;

namespace {

class ShellLinks : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs apart, as in
        // vs-shelllink-1234-LeavesOutEmptyFields.
        Dir = GetTempDir() + "vs-shelllink-" + std::to_string(GetCurrentProcessId()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA(Dir.c_str(), nullptr);
    }
    void TearDown() override { DelTree(Dir, true, true, true); }
    std::string Notepad() const { return AddBackslash(GetWinDir()) + "notepad.exe"; }
    // As a member it lives from before SetUp until after TearDown, so CoCreateInstance in ReadLink
    // finds COM initialized on this thread.
    TComInitialization Com;
    std::string Dir;
};

} // namespace

TEST_F(ShellLinks, WritesEveryFieldGiven) {
    std::string lnk = Dir + "\\Editor.lnk";
    std::string icon = AddBackslash(GetSystemDir()) + "shell32.dll";
    // The hot key has the key in its low byte and the modifiers in the high one: 'E' is 0x45,
    // control 2 and alt 4, giving 0x0645.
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
    // ReadLink turns a failed getter into "(failed)", so an empty string means that the call
    // succeeded and the field is blank.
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
    // The missing parent folder has to come back as false: an exception would fail the test too.
    EXPECT_FALSE(CreateShellLink(Dir + "\\no such folder\\x.lnk", "", Notepad(), "", "", "", 0, SW_SHOWNORMAL));
}

// Read natively with lnkinfo afterwards (tests/win32/comserver/CheckLnkinfo.cmake).
TEST_F(ShellLinks, WritesTheLinkForLnkinfo) {
    std::string lnk = test::ArtifactDir() + "vs-lnkinfo-check.lnk";
    // Clears the link of an earlier run, which TearDown does not reach; if there is none, the
    // failure does not matter.
    DeleteFileA(lnk.c_str());
    ASSERT_TRUE(CreateShellLink(lnk, "Vell Setup lnkinfo check", Notepad(), "--alpha \"beta gamma\"", GetWinDir(),
                                AddBackslash(GetSystemDir()) + "shell32.dll", 2, SW_SHOWMINNOACTIVE));
    TLinkHeader h;
    ASSERT_TRUE(ReadLinkHeader(lnk, h));
    EXPECT_EQ(h.ShowCmd, unsigned(SW_SHOWMINNOACTIVE));
    // The stream is a temporary, so the file is written out and closed when this statement ends.
    std::ofstream(lnk + ".expected") << "Description : Vell Setup lnkinfo check\n"
                                     << "Command line arguments : --alpha \"beta gamma\"\n"
                                     << "Working directory : " << GetWinDir() << "\n"
                                     << "Icon location : " << AddBackslash(GetSystemDir()) << "shell32.dll\n"
                                     << "Icon index : 2\n"
                                     << "Local path : " << Notepad() << "\n";
}
