// The next-disk dialog of a real two-disk setup under Wine: the second disk's folder is moved
// away, the dialog asks for it, refuses a folder without the slice, asks before Cancel leaves,
// and with the right folder the installation finishes with the file intact.
#include <gtest/gtest.h>

#include <random>

#include "InstallTestSupport.h"
#include "WizardTestSupport.h"
#include "setupdata/EnglishMessages.h"
#include "system/CmnFunc2.h"

using namespace vs;
using namespace vs::test;

namespace {

const std::string& English(TSetupMessageID id) { return EnglishMessageTexts()[id]; }

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    StringChange(s, from, to);
    return s;
}

// A message with the application's name put in and accelerators removed.
std::string Named(TSetupMessageID id) { return Replace(Replace(English(id), "[name]", "Disk Test"), "&", ""); }

std::string RandomBytes(size_t n) {
    std::mt19937 gen(42);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

class NextDisk : public ::testing::Test {
protected:
    void SetUp() override {
        App = Work / "app";
        const std::string project = R"(
[setup]
app_name = "Disk Test"
app_version = "1.0"
default_dir_name = ")" + Replace(App, "\\", "\\\\") + R"("
show_language_dialog = "no"
slice_size = 1024
slices_per_disk = 1
[[languages]]
name = "english"
[[files]]
source = "payload.bin"
dest_dir = "{app}"
)";
        Payload = RandomBytes(1500);
        Setup = BuildSetup(Work, project, "vs-next-disk.exe", {{"payload.bin", Payload}});
        ASSERT_TRUE(Setup);
        // The compiler put the disks in DISK1 and DISK2; the setup runs from DISK1.
        ASSERT_TRUE(CopyFileA(Setup->ExePath().c_str(), (Setup->Dir + "\\DISK1\\" + Setup->ExeName).c_str(), FALSE));
        Setup->Dir += "\\DISK1";
        ASSERT_TRUE(MoveFileA((Work / "out\\DISK2").c_str(), (Work / "moved").c_str()));
        SliceName = ListDir(Work / "moved").at(0);
    }
    // No earlier run's directory comes back as the previous installation's.
    TUninstallKeyCleanup KeyCleanup{"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Disk Test_vs1"};
    TTestDir Work{"next-disk"};
    std::optional<TBuiltSetup> Setup;
    std::string App, Payload, SliceName;
};

// Types Text into the dialog's edit box and presses Button.
void Answer(const TWindowInfo& dialog, const std::string& text, const std::string& button) {
    const TControlInfo* edit = dialog.FindControl("Edit");
    ASSERT_TRUE(edit);
    SendMessageA(edit->Handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_TRUE(PressButton(dialog, button));
}

std::optional<TWindowInfo> WaitForDiskDialog(const TTestProcess& p) {
    auto w = WaitForClass(p, "TNewDiskForm", [](const TWindowInfo& w) { return w.FindControl("Edit"); }, 60s);
    if (!w) ADD_FAILURE() << "no next-disk dialog";
    return w;
}

TEST_F(NextDisk, AsksUntilTheSliceIsThereThenInstalls) {
    TTestProcess p("\"" + Setup->ExePath() + "\"", Setup->Dir);
    auto wizard = WalkToReady(p);
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(PressButton(*wizard, English(msgButtonInstall)));

    auto dialog = WaitForDiskDialog(p);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Caption, English(msgChangeDiskTitle));
    EXPECT_TRUE(dialog->HasText(Replace(English(msgSelectDiskLabel2), "%1", "2").substr(0, 30)));
    SavePicture(*dialog, "next-disk-dialog");

    // A folder without the slice: refused with the file and the cleaned folder named.
    Answer(*dialog, "  " + Work.Path() + "\\  ", English(msgButtonOK));
    auto box = WaitForBox(p);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), Replace(Replace(English(msgFileNotInDir2), "%1", SliceName), "%2", Work.Path()));
    EXPECT_FALSE(IsWindowEnabled(dialog->Handle)) << "the dialog is disabled under its box";
    SaveArtifact("next-disk-wrong-folder");
    ASSERT_TRUE(PressButton(*box, "OK"));

    // Cancel asks the leave question; No keeps the dialog.
    dialog = WaitForDiskDialog(p);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(PressButton(*dialog, English(msgButtonCancel)));
    box = WaitForBox(p);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), English(msgExitSetupMessage));
    EXPECT_FALSE(IsWindowEnabled(dialog->Handle)) << "a second Cancel would open a second box";
    ASSERT_TRUE(PressButton(*box, "No"));
    dialog = WaitForDiskDialog(p);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(dialog->Handle) != FALSE; }));

    // Browse opens the folder browser; cancelling it leaves the entry exactly as it was.
    const std::string entry = "  " + (Work / "moved") + "\\ ";
    Answer(*dialog, entry, English(msgButtonBrowse));
    auto browser = WaitForBox(p);
    ASSERT_TRUE(browser);
    SavePicture(*browser, "next-disk-browse");
    ASSERT_TRUE(PressButton(*browser, "Cancel"));
    dialog = WaitForDiskDialog(p);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->FindControl("Edit"));
    EXPECT_EQ(dialog->FindControl("Edit")->Text, entry);
    // Blanks and the trailing backslash do not matter.
    ASSERT_TRUE(PressButton(*dialog, English(msgButtonOK)));
    auto finished = WaitForPage(p, Named(msgFinishedHeadingLabel).substr(0, 20), 120s);
    ASSERT_TRUE(finished);
    EXPECT_EQ(ReadWholeFile(App + "\\payload.bin"), Payload);
    ASSERT_TRUE(PressButton(*finished, English(msgButtonFinish)));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
}

TEST_F(NextDisk, ConfirmedCancelEndsTheInstallation) {
    TTestProcess p("\"" + Setup->ExePath() + "\" /SILENT", Setup->Dir);
    auto dialog = WaitForDiskDialog(p);
    ASSERT_TRUE(dialog);
    PostMessageA(dialog->Handle, WM_CLOSE, 0, 0); // the close box
    auto box = WaitForBox(p);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Text(), English(msgExitSetupMessage));
    ASSERT_TRUE(PressButton(*box, "Yes"));
    // A cancelled installation: rolled back, exit code 5.
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(5));
    EXPECT_EQ(GetFileAttributesA((App + "\\payload.bin").c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
