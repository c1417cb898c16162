// The directory list, the drive combo, the path label and their path functions. The Dbcs suite
// runs again under code page 932.
#include <gtest/gtest.h>

#include <windows.h>

#include <dbt.h>

#include <filesystem>
#include <memory>
#include <string>

#include "controls/NewDirectoryListBox.h"
#include "controls/NewDriveComboBox.h"
#include "controls/NewFCtrlPaths.h"
#include "controls/NewPathLabel.h"
#include "harness/Harness.h"
#include "system/Exceptions.h"
#include "ui/Form.h"

using namespace vs;
using namespace vs::ui;

namespace {

// Measures one unit per byte, so the widths in the tests below are plain string lengths and don't
// depend on a font.
int CharCount(const std::string& s) { return static_cast<int>(s.size()); }

// Each width after the first is one less than the length of the result before it, which forces
// exactly one more step. The full path has 37 characters and fits 37. At 36 the first directory
// becomes "...", giving 27 characters; 26 then forces 19, 18 forces 15, and 14 drops the drive for
// 12. The file name is never cut, even at width 2.
TEST(NewFCtrlPaths, ShortenPathDropsLeadingDirectoriesInOrder) {
    const std::string path = "C:\\Program Files\\Company\\App\\File.txt";
    const struct {
        int MaxWidth;
        const char* Expected;
    } cases[] = {
        {37, "C:\\Program Files\\Company\\App\\File.txt"},
        {36, "C:\\...\\Company\\App\\File.txt"},
        {26, "C:\\...\\App\\File.txt"},
        {18, "C:\\...\\File.txt"},
        {14, "...\\File.txt"},
        {11, "File.txt"},
        {2, "File.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortenPath(path, CharCount, c.MaxWidth), c.Expected) << c.MaxWidth;
    EXPECT_EQ(ShortenPath("File.txt", CharCount, 1), "File.txt");
    // The result is exactly 12 characters long, so a text as wide as the limit counts as fitting.
    EXPECT_EQ(ShortenPath("\\\\server\\share\\a\\b.txt", CharCount, 12), "\\...\\a\\b.txt");
}

TEST(NewFCtrlPaths, SmallFunctions) {
    EXPECT_EQ(DropFirstDirectory("\\Program Files\\App\\"), "\\...\\App\\");
    // An ellipsis already at the front is not kept beside a second one: the directory after it
    // goes instead. Repeated calls therefore shrink the text until it is empty, which lets a
    // caller loop on it.
    EXPECT_EQ(DropFirstDirectory("\\...\\App\\"), "\\...\\");
    EXPECT_EQ(DropFirstDirectory("...\\"), "");
    EXPECT_EQ(DropFirstDirectory("\\"), "");
    EXPECT_EQ(DirectoryDepth("C:\\"), 1);
    EXPECT_EQ(DirectoryDepth("C:\\Windows"), 2);
    // A closing backslash adds no level, and a server with its share counts as one level, just
    // like a drive root.
    EXPECT_EQ(DirectoryDepth("C:\\Windows\\"), 2);
    EXPECT_EQ(DirectoryDepth("\\\\server\\share"), 1);
    EXPECT_EQ(AppendPathName("C:\\", "x"), "C:\\x");
    EXPECT_EQ(AppendPathName("C:\\a", "x"), "C:\\a\\x");
    EXPECT_EQ(AppendPathName("", "x"), "x");
    EXPECT_EQ(DriveLetterOf("d:\\x"), 'd');
    EXPECT_EQ(DriveLetterOf("\\\\s\\x"), '\0');
    EXPECT_EQ(DrivePartOf("\\\\server\\share\\Data"), "\\\\server\\share");
    EXPECT_EQ(DrivePartOf("C:\\Data"), "C:");
    EXPECT_EQ(DrivePartOf("Data"), "");
}

// "\x95\x5c" is one character in code page 932 whose trail byte is a backslash.
TEST(NewFCtrlPathsDbcs, TrailBytesAreNotBackslashes) {
    const bool japanese = GetACP() == 932;
    const std::string path = "C:\\\x95\x5c\\x";
    // In 932 the path splits into "C:", the character and "x". Elsewhere 0x5C is a third
    // backslash, with an empty component after it, hence 4.
    EXPECT_EQ(DirectoryDepth(path), japanese ? 3 : 4);
    // In 932 the directory does not yet end in a separator, so one is added; elsewhere its last
    // byte already is one.
    EXPECT_EQ(AppendPathName("C:\\\x95\x5c", "x"), japanese ? "C:\\\x95\x5c\\x" : "C:\\\x95\x5cx");
    // Replacing "abc" leaves 11 characters, one too many, so another component must go. In 932
    // that is the whole double-byte character; elsewhere it is only 0x95 and one backslash, and
    // the second backslash stays.
    EXPECT_EQ(ShortenPath("C:\\abc\\\x95\x5c\\f", CharCount, 10), japanese ? "C:\\...\\f" : "C:\\...\\\\f");
}

class TFctrlTestForm : public TForm {
protected:
    const char* FormClassName() const override { return "VsFctrlTestForm"; }
};

// Gives each test a small directory tree, a form and a list that counts its change notices. The
// process id in the folder name keeps simultaneous runs apart, and a tree left by an earlier
// process with the same id is deleted first.
class DirectoryControls : public ::testing::Test {
protected:
    void SetUp() override {
        Saved = CurrentDirectory();
        char buffer[MAX_PATH];
        GetTempPathA(sizeof buffer, buffer);
        Base = RemoveSlash(std::string(buffer)) + "\\vs-dirlist-" + std::to_string(GetCurrentProcessId());
        std::filesystem::remove_all(Base);
        // CreateDirectoryA makes one level at a time, so the base (the empty string) comes first
        // and "\alpha" precedes "\alpha\deep". The mixed letter case is there for the sorting
        // check.
        for (const char* d : {"", "\\Beta", "\\alpha", "\\Gamma", "\\alpha\\deep"})
            ASSERT_TRUE(CreateDirectoryA((Base + d).c_str(), nullptr)) << d;
        HANDLE f = CreateFileA((Base + "\\file.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        CloseHandle(f);
        // The long form, as the system reports the current directory.
        SetCurrentDirectoryA(Base.c_str());
        // The tests compare paths as exact strings, so Base has to be spelled the way the list
        // will report it.
        Base = CurrentDirectory();
        SetCurrentDirectoryA(Saved.c_str());

        Form = std::make_unique<TFctrlTestForm>();
        Form->CreateForm("Directories", 400, 300);
        List = &Form->Adopt(std::make_unique<TNewDirectoryListBox>());
        List->Create(Form.get(), {10, 40, 200, 200});
        // Attached after Create, so the counter holds nothing that creation itself might raise.
        List->OnChange = [this] { ++Changes; };
    }
    void TearDown() override {
        Form.reset();
        // Windows won't delete a directory that is a process's current one, so the saved directory
        // is restored before the tree is removed.
        SetCurrentDirectoryA(Saved.c_str());
        std::filesystem::remove_all(Base);
    }
    static std::string RemoveSlash(std::string s) {
        if (!s.empty() && s.back() == '\\') s.pop_back();
        return s;
    }
    // Writes the list as text and kind pairs, such as "alpha=2 deep=0 ", with a space after each
    // item. Kind 1 is the root or an ancestor, 2 the current directory and 0 a subdirectory.
    std::string Items() const {
        std::string s;
        for (int i = 0; i < List->Count(); ++i) s += List->ItemText(i) + "=" + std::to_string(List->ItemKind(i)) + " ";
        return s;
    }

    std::string Saved, Base;
    std::unique_ptr<TFctrlTestForm> Form;
    // Owned by Form, which adopted it; the pointer is dead once TearDown resets the form.
    TNewDirectoryListBox* List = nullptr;
    int Changes = 0;
};

TEST_F(DirectoryControls, ListShowsThePathThenSortedSubfolders) {
    List->SetDirectory(Base + "\\alpha");
    EXPECT_EQ(List->Directory(), Base + "\\alpha");
    EXPECT_EQ(Changes, 1);
    // Root, each ancestor, the current directory, then its subdirectories.
    std::string expected = List->Directory().substr(0, 2) + "\\=1 ";
    std::string rest = List->Directory().substr(3);
    // Takes one ancestor per pass: "Temp\vs-dirlist-7\alpha" adds "Temp=1 " and "vs-dirlist-7=1 "
    // and leaves "alpha", which has no backslash after it and is added below as the current
    // directory.
    for (size_t slash; (slash = rest.find('\\')) != std::string::npos; rest.erase(0, slash + 1))
        expected += rest.substr(0, slash) + "=1 ";
    expected += "alpha=2 deep=0 ";
    EXPECT_EQ(Items(), expected);
    // alpha has a single subdirectory, so the current directory is the last item but one.
    const int current = List->Count() - 2;
    EXPECT_EQ(List->ItemIndex(), current);
    EXPECT_EQ(List->GetItemPath(current), Base + "\\alpha");
    EXPECT_EQ(List->GetItemPath(current - 1), Base);
    EXPECT_EQ(List->GetItemPath(0), List->Directory().substr(0, 3));
    EXPECT_EQ(List->GetItemPath(current + 1), Base + "\\alpha\\deep");
    // An index just past the end gives an empty path instead of an error.
    EXPECT_EQ(List->GetItemPath(List->Count()), "");

    List->SetDirectory(Base);
    // Cuts off the ancestors, which differ between machines. The order alpha, Beta, Gamma shows
    // that sorting ignores case, since by byte value "B" would precede "a". file.txt is not
    // listed.
    const std::string tail = Items().substr(Items().find(" vs-dirlist"));
    EXPECT_EQ(tail, " vs-dirlist-" + std::to_string(GetCurrentProcessId()) + "=2 alpha=0 Beta=0 Gamma=0 ");
}

TEST_F(DirectoryControls, EnteredPaths) {
    List->SetDirectory(Base);
    const int changes = Changes;
    // Another letter case on a volume that ignores case: nothing happens.
    if (!List->CaseSensitive()) {
        std::string upper = Base;
        CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
        List->SetDirectory(upper);
        EXPECT_EQ(Changes, changes);
    }
    // A last component naming a file keeps the directory part; a wildcard is ignored.
    List->SetDirectory(Base + "\\file.txt");
    EXPECT_EQ(List->Directory(), Base);
    List->SetDirectory(Base + "\\*.txt");
    EXPECT_EQ(List->Directory(), Base);
    // Relative to the list's directory; "[dir]" names a directory as it is.
    List->SetDirectory("alpha");
    EXPECT_EQ(List->Directory(), Base + "\\alpha");
    List->SetDirectory("[..]");
    EXPECT_EQ(List->Directory(), Base);
    // A directory that cannot be entered raises and changes nothing.
    const std::string before = Items();
    // Both of the last components are missing, so falling back to the directory part, as for
    // file.txt, can't succeed either.
    EXPECT_THROW(List->SetDirectory(Base + "\\missing\\x"), EInOutError);
    EXPECT_EQ(List->Directory(), Base);
    EXPECT_EQ(Items(), before);
}

TEST_F(DirectoryControls, EnterOpensTheSelectedFolderAndTheLabelFollows) {
    TNewPathLabel& label = Form->Adopt(std::make_unique<TNewPathLabel>());
    label.Create(Form.get(), {10, 10, 380, 20});
    List->SetDirectory(Base);
    // Linking fills the label at once, without waiting for the next change of directory.
    List->SetDirLabel(&label);
    EXPECT_EQ(label.Text(), Base);
    // The list ends with alpha, Beta and Gamma, so the last but one is Beta. The key is sent
    // straight to the list's window and needs neither focus nor a message loop.
    List->SetItemIndex(List->Count() - 2); // Beta
    SendMessageA(List->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(List->Directory(), Base + "\\Beta");
    EXPECT_EQ(label.Text(), Base + "\\Beta");
    // Narrowed, the label shows the end of the path.
    label.SetWidth(5);
    const std::string shown = label.DisplayText();
    EXPECT_LT(shown.size(), label.Text().size());
    // Five pixels are too narrow for the name as well, yet the last component is still shown
    // whole. Text() keeps the full path.
    EXPECT_EQ(shown, "Beta");
}

TEST_F(DirectoryControls, DriveComboListsDrivesAndMovesTheLinkedList) {
    TNewDriveComboBox& combo = Form->Adopt(std::make_unique<TNewDriveComboBox>());
    combo.Create(Form.get(), {10, 10, 200, 200});
    combo.SetDirList(List);
    const DWORD drives = GetLogicalDrives();
    int n = 0;
    // Bit 0 stands for A: and bit 25 for Z:, so the number of set bits is the number of entries
    // the combo should have.
    for (int bit = 0; bit < 26; ++bit) n += (drives >> bit) & 1;
    ASSERT_EQ(combo.Count(), n);
    List->SetDirectory(Base);
    EXPECT_EQ(toupper(combo.Drive()), toupper(Base[0]));
    const int c = combo.ItemIndex();
    ASSERT_GE(c, 0);
    // Zeroed first, so a failed query leaves an empty volume name.
    char volume[MAX_PATH] = {};
    GetVolumeInformationA(Base.substr(0, 3).c_str(), volume, sizeof volume, nullptr, nullptr, nullptr, nullptr, 0);
    std::string lower = volume;
    CharLowerBuffA(lower.data(), static_cast<DWORD>(lower.size()));
    const std::string letter(1, static_cast<char>(tolower(Base[0])));
    EXPECT_EQ(combo.ItemDisplayText(c), letter + ": " + lower);
    Form->Show();
    UpdateWindow(Form->Handle());
    test::SaveScreenshot(test::ArtifactDir() + "\\NewDirectoryListBox.png");
    combo.SetTextCase(tcUpperCase);
    // The new case applies to the drive letter; the volume name stays in the lower case it already
    // had.
    EXPECT_EQ(combo.ItemDisplayText(c), std::string(1, static_cast<char>(toupper(Base[0]))) + ": " + lower);

    // Another drive, the way a person picks it: the list goes to that drive's current directory.
    char other = 0;
    // Searches from Z: downwards and stops at the first fixed drive other than the one holding
    // Base. Removable and network drives are passed over.
    for (int bit = 25; bit >= 0 && !other; --bit)
        if ((drives >> bit & 1) && 'A' + bit != toupper(Base[0]) && GetDriveTypeA((std::string(1, 'A' + bit) + ":\\").c_str()) == DRIVE_FIXED)
            other = static_cast<char>('A' + bit);
    if (!other) GTEST_SKIP() << "one fixed drive only";
    const std::string otherDir = std::string(1, other) + ":\\";
    // Windows remembers a drive's current directory in an environment variable such as "=D:".
    // Deleting it makes that drive's current directory its root, which is what the comparison
    // below expects.
    SetEnvironmentVariableA((std::string("=") + other + ":").c_str(), nullptr);
    for (int i = 0; i < combo.Count(); ++i) {
        const std::string t = combo.ItemDisplayText(i);
        // CB_SETCURSEL moves the selection but sends no notification, so the CBN_SELCHANGE that a
        // real click would cause is sent to the parent form afterwards.
        if (toupper(t[0]) == other) SendMessageA(combo.Handle(), CB_SETCURSEL, i, 0);
    }
    SendMessageA(Form->Handle(), WM_COMMAND, MAKEWPARAM(combo.Id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.Handle()));
    EXPECT_EQ(lstrcmpiA(List->Directory().c_str(), otherDir.c_str()), 0) << List->Directory();
    // And back by the list: the combo follows.
    List->SetDirectory(Base);
    EXPECT_EQ(toupper(combo.Drive()), toupper(Base[0]));
    EXPECT_EQ(combo.ItemIndex(), c);
}

TEST_F(DirectoryControls, VolumeRemovalRefillsTheCombo) {
    TNewDriveComboBox& combo = Form->Adopt(std::make_unique<TNewDriveComboBox>());
    combo.Create(Form.get(), {10, 10, 200, 200});
    if (!DefineDosDeviceA(0, "Q:", Base.c_str())) GTEST_SKIP() << "no drive letters can be defined here";
    // Removes Q: however the test ends, including the early return of a skip. The exact match on
    // the target leaves any other definition of Q: alone.
    struct TRemove {
        const std::string& Target;
        ~TRemove() { DefineDosDeviceA(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, "Q:", Target.c_str()); }
    } remove{Base};
    // Only the common header is filled in, with the volume type; it doesn't say which drive
    // changed.
    DEV_BROADCAST_HDR header{sizeof header, DBT_DEVTYP_VOLUME, 0};
    SendMessageA(combo.Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&header));
    // The definition can succeed without the letter appearing among the logical drives, and then
    // the combo has nothing to find.
    if (!(GetLogicalDrives() & (1u << ('Q' - 'A')))) GTEST_SKIP() << "the defined drive is not listed";
    combo.SetDrive('Q');
    EXPECT_EQ(combo.Drive(), 'q');
    EXPECT_GE(combo.ItemIndex(), 0);
    // The drive has to be gone before the message is sent, because the combo looks at the drives
    // when it handles the message.
    DefineDosDeviceA(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, "Q:", Base.c_str());
    SendMessageA(combo.Handle(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&header));
    // The refilled list has no entry for Q:, so nothing is selected, but the combo still remembers
    // the letter it was set to.
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Drive(), 'q');
}

} // namespace

namespace {

// A folder named with a double-byte character whose trail byte is a backslash: in code page 932
// it is one path component, elsewhere the bytes are a name and a separator.
using DirectoryControlsDbcs = DirectoryControls;

// The alias gives these tests a suite name of their own, so a filter can select them for the 932
// run.
TEST_F(DirectoryControlsDbcs, TrailByteBackslashInAFolderName) {
    if (GetACP() != 932) GTEST_SKIP() << "needs code page 932";
    const std::string name = "\x95\x5c";
    ASSERT_TRUE(CreateDirectoryA((Base + "\\" + name).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((Base + "\\" + name + "\\sub").c_str(), nullptr));
    List->SetDirectory(Base + "\\" + name + "\\sub");
    EXPECT_EQ(List->Directory(), Base + "\\" + name + "\\sub");
    // "sub" is empty, so the current directory is the last item, with the double-byte folder and
    // Base directly above it.
    const int current = List->Count() - 1;
    ASSERT_GE(current, 2);
    EXPECT_EQ(List->ItemText(current), "sub");
    EXPECT_EQ(List->ItemText(current - 1), name);
    EXPECT_EQ(List->GetItemPath(current - 1), Base + "\\" + name);
    EXPECT_EQ(List->GetItemPath(current - 2), Base);
    // Entered with the trail byte last: still that folder.
    List->SetDirectory(Base + "\\" + name);
    EXPECT_EQ(List->Directory(), Base + "\\" + name);
    // Picks out the last item: the search starts before the closing space, finds the space in
    // front of the item and takes what follows.
    EXPECT_EQ(Items().substr(Items().rfind(' ', Items().size() - 2) + 1), "sub=0 ");
}

} // namespace
