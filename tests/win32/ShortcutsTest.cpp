// The shortcuts phase on the real shell: links read back through IShellLink and from the file,
// the folders created and recorded on the way, the options of an entry, errors shown and
// skipped, and the uninstall of what it made.
#include <windows.h>

#include <fstream>

#include "InstallPhaseTesting.h"
#include "ShellLinkReading.h"
#include "install/InstallPhases.h"
#include "install/Shortcuts.h"
#include "run/ConstExpansion.h"
#include "system/Exceptions.h"
#include "system/InstFunc.h"
#include "system/RegKeyWin32.h"
#include "uninstlog/UndoActionsWin32.h"

using namespace vs;
using namespace vs::install;
using namespace vs::test;

namespace {

// True for folders as well as files; the tests use it for both.
bool Exists(const std::string& Name) { return GetFileAttributesA(Name.c_str()) != INVALID_FILE_ATTRIBUTES; }

// An entry with just what a shortcut needs; tests set further fields on the result. Name goes
// without ".lnk", which the phase adds, and both strings may hold constants such as {group},
// expanded only when the entry is processed.
TIconEntry Icon(const std::string& Name, const std::string& Target) {
    TIconEntry E;
    E.IconName = Name;
    E.Filename = Target;
    E.ShowCmd = SW_SHOWNORMAL;
    return E;
}

// Gives each test a scratch folder and a start menu group of its own, and runs the shortcuts phase
// over the entries a test hands to Process. The run state it changes is shared through
// setup::Run(), so the base class sets up first and tears down last.
class Shortcuts : public InstallPhaseTest {
protected:
    void SetUp() override {
        InstallPhaseTest::SetUp();
        setup::TRunState& R = setup::Run();
        R.Data.Header.Options.Include(hoAlwaysUsePersonalGroup);
        R.WizardGroupValue = "VellSetupTests " + Unique;
        Dir = GetTempDir() + "vs-icons-" + Unique;
        CreateDirectoryA(Dir.c_str(), nullptr);
        // Must be the folder that {group} expands to, since tests look there for links made from
        // names like {group}\Editor. That is why it is built from the same WizardGroupValue.
        Group = setup::GetShellFolder(false, setup::sfPrograms, true) + "\\" + R.WizardGroupValue;
        Notepad = AddBackslash(GetWinDir()) + "notepad.exe";
    }
    void TearDown() override {
        DelTree(Dir, true, true, true);
        // The group lies outside Dir, so it needs a removal of its own, also when a test stopped
        // before undoing its links.
        DelTree(Group, true, true, true);
        InstallPhaseTest::TearDown();
    }
    // Replaces the whole entry list, so a second call in the same test does not make the earlier
    // shortcuts again.
    void Process(std::vector<TIconEntry> Entries) {
        setup::Run().Data.Entries.Icons = std::move(Entries);
        ProcessIconEntries(C);
    }
    std::string Dir, Group, Notepad;
};

} // namespace

TEST_F(Shortcuts, WritesEveryFieldOfTheEntry) {
    TIconEntry E = Icon("{group}\\Editor", "{win}\\notepad.exe");
    E.Parameters = "{tmp}\\notes.txt";
    E.WorkingDir = "{tmp}";
    E.IconFilename = "{sys}\\shell32.dll";
    E.IconIndex = 3;
    E.Comment = "Edit the notes";
    // Differs from the SW_SHOWNORMAL that Icon() sets, so a show command lost on the way to the
    // file would be noticed.
    E.ShowCmd = SW_SHOWMINNOACTIVE;
    E.HotKey = MAKEWORD('E', HOTKEYF_CONTROL | HOTKEYF_ALT);
    // Set before the phase runs, for the {sys} in IconFilename, which must come out as
    // GetSystemDir() below.
    setup::Run().WinSystemDir = GetSystemDir();
    Process({E});

    const std::string Tmp = setup::Run().SetupTempDir;
    TLinkContents L;
    ASSERT_TRUE(ReadLink(Group + "\\Editor.lnk", L));
    EXPECT_EQ(PathCompare(L.Path, Notepad), 0) << L.Path;
    EXPECT_EQ(L.Arguments, Tmp + "\\notes.txt");
    EXPECT_EQ(L.WorkingDir, Tmp);
    EXPECT_EQ(L.Description, "Edit the notes");
    EXPECT_EQ(PathCompare(L.IconFile, AddBackslash(GetSystemDir()) + "shell32.dll"), 0) << L.IconFile;
    EXPECT_EQ(L.IconIndex, 3);
    TLinkHeader H;
    ASSERT_TRUE(ReadLinkHeader(Group + "\\Editor.lnk", H));
    EXPECT_EQ(H.ShowCmd, unsigned(SW_SHOWMINNOACTIVE));
    EXPECT_EQ(H.HotKey, MAKEWORD('E', HOTKEYF_CONTROL | HOTKEYF_ALT));

    // An entry whose link is made moves the progress by 1000. The host is shown the full link
    // name, extension included, and an empty name at the end clears it.
    EXPECT_EQ(Host.ProgressPosition, 1000u);
    EXPECT_EQ(Host.Filenames, (std::vector<std::string>{Group + "\\Editor.lnk (repainted)", ""}));
}

// Read natively with lnkinfo afterwards (tests/win32/comserver/CheckLnkinfo.cmake). That reader
// shows neither the hot key nor the show command of the header (always 0): those are read from
// the file in WritesEveryFieldOfTheEntry.
TEST_F(Shortcuts, WritesTheLinkForLnkinfo) {
    // Lies outside Dir so that TearDown leaves the link for the later reading. The name has no
    // extension because the phase appends ".lnk"; the delete and the expected file have to add it
    // themselves.
    const std::string Link = ArtifactDir() + "vs-shortcut-entry";
    DeleteFileA((Link + ".lnk").c_str());
    TIconEntry E = Icon(Link, "{win}\\notepad.exe");
    // The constant stands inside quotes and must still be expanded, while the quotes and the space
    // in the file name reach the link unchanged.
    E.Parameters = "/p \"{tmp}\\a b.txt\"";
    E.WorkingDir = "{win}";
    E.IconFilename = "{win}\\notepad.exe";
    E.IconIndex = 1;
    E.Comment = "Vell Setup shortcut entry";
    Process({E});
    std::ofstream(Link + ".lnk.expected") << "Description : Vell Setup shortcut entry\n"
                                          << "Command line arguments : /p \"" << setup::Run().SetupTempDir
                                          << "\\a b.txt\"\n"
                                          << "Working directory : " << GetWinDir() << "\n"
                                          << "Icon location : " << Notepad << "\n"
                                          << "Icon index : 1\n"
                                          << "Local path : " << Notepad << "\n";
}

// The group folder is recorded for removal when empty even when it existed; a folder that is not
// the group only when this run made it; a shortcut that is never uninstalled records nothing.
TEST_F(Shortcuts, RecordsLinksAndFoldersForTheUninstaller) {
    // Its folder does not exist yet either, and making that folder must go unrecorded too: no line
    // in Expected names Dir\Never.
    TIconEntry Never = Icon(Dir + "\\Never\\Kept", Notepad);
    Never.Options.Include(ioUninsNeverUninstall);
    Process({
        Icon("{group}\\First", Notepad),
        Icon("{group}\\Second", Notepad),
        Icon(Dir + "\\Plain", Notepad),
        Icon(Dir + "\\Made\\Deep", Notepad),
        Never,
    });
    // A folder comes before the links in it because undoing runs from the last record to the
    // first. The second Group record therefore meets a folder that still holds First.lnk, and only
    // the first one, undone after that link is gone, can remove it. Dir existed before the run, so
    // Plain has no folder line, while Made does. Each link is recorded under both its .lnk and its
    // .pif name.
    const std::vector<std::string> Expected = {
        "81 12: " + Group,
        "82 20: " + Group + "\\First.lnk|",
        "82 20: " + Group + "\\First.pif",
        "81 12: " + Group,
        "82 20: " + Group + "\\Second.lnk|",
        "82 20: " + Group + "\\Second.pif",
        "82 20: " + Dir + "\\Plain.lnk|",
        "82 20: " + Dir + "\\Plain.pif",
        "81 12: " + Dir + "\\Made",
        "82 20: " + Dir + "\\Made\\Deep.lnk|",
        "82 20: " + Dir + "\\Made\\Deep.pif",
    };
    EXPECT_EQ(RecordTexts(C.Log), Expected);
    EXPECT_TRUE(Exists(Dir + "\\Never\\Kept.lnk"));
    // Five entries at 1000 each: the one that records nothing still counts.
    EXPECT_EQ(Host.ProgressPosition, 5000u);

    Undo();
    EXPECT_FALSE(Exists(Group));
    EXPECT_FALSE(Exists(Dir + "\\Plain.lnk"));
    // Made could go because Deep.lnk, its only content, was removed first.
    EXPECT_FALSE(Exists(Dir + "\\Made"));
    EXPECT_TRUE(Exists(Dir + "\\Never\\Kept.lnk"));
}

// With ioUseAppPaths a bare program name is replaced by the path registered for it, or kept as it
// is when there is no registration. With ioCreateOnlyIfFileExists an entry whose target is absent
// makes no link.
TEST_F(Shortcuts, SkipsEntriesThatDoNotApplyAndLooksUpAppPaths) {
    const std::string Program = "vstest-" + Unique + ".exe";
    const std::string AppPath = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + Program;
    {
        TRegKey Key;
        ASSERT_EQ(Key.Create(HKEY_LOCAL_MACHINE, AppPath, KEY_SET_VALUE), ERROR_SUCCESS);
        // The size of a REG_SZ value includes the terminating null, hence the + 1.
        RegSetValueExA(Key.Get(), "", 0, REG_SZ, reinterpret_cast<const BYTE*>(Notepad.c_str()),
                       static_cast<DWORD>(Notepad.size() + 1));
    }
    TIconEntry ViaAppPaths = Icon(Dir + "\\Via", Program);
    ViaAppPaths.Options.Include(ioUseAppPaths);
    TIconEntry Unregistered = Icon(Dir + "\\Unknown", "vstest-none-" + Unique + ".exe");
    Unregistered.Options.Include(ioUseAppPaths);
    TIconEntry Missing = Icon(Dir + "\\Missing", Dir + "\\absent.exe");
    Missing.Options.Include(ioCreateOnlyIfFileExists);
    TIconEntry Present = Icon(Dir + "\\Present", Notepad);
    Present.Options.Include(ioCreateOnlyIfFileExists);
    Process({ViaAppPaths, Unregistered, Missing, Present});
    // Done before the checks, because a failing ASSERT leaves the test at once and the key would
    // stay in the machine's registry.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, AppPath.c_str());

    TLinkContents L;
    ASSERT_TRUE(ReadLink(Dir + "\\Via.lnk", L));
    EXPECT_EQ(PathCompare(L.Path, Notepad), 0) << L.Path;
    ASSERT_TRUE(ReadLink(Dir + "\\Unknown.lnk", L));
    EXPECT_NE(L.Path.find("vstest-none-"), std::string::npos) << L.Path; // the name unchanged
    EXPECT_FALSE(Exists(Dir + "\\Missing.lnk"));
    EXPECT_TRUE(Exists(Dir + "\\Present.lnk"));
    // Three of the four entries made a link; Missing was skipped and adds nothing.
    EXPECT_EQ(Host.ProgressPosition, 3000u);

    // Without a group only shortcuts tied to a task are made.
    setup::Run().WizardNoIcons = true;
    TIconEntry Tasked = Icon(Dir + "\\Tasked", Notepad);
    // Names a task that is also in SelectedTasks below. Untasked names none and is passed over.
    Tasked.Tasks = "desktopicon";
    setup::Run().SelectedTasks = {"desktopicon"};
    Process({Icon(Dir + "\\Untasked", Notepad), Tasked});
    EXPECT_FALSE(Exists(Dir + "\\Untasked.lnk"));
    EXPECT_TRUE(Exists(Dir + "\\Tasked.lnk"));
}

TEST_F(Shortcuts, AnEntryThatFailsIsShownAndTheNextOneStillMade) {
    std::vector<std::string> Texts;
    {
        // Prepared before Process, since the message box comes up, and has to be answered, inside
        // that call.
        Boxes.Answer({"OK"});
        // The unknown constant makes the first entry fail while its name is expanded. The good
        // entry comes second, so its link proves that the phase went on.
        Process({Icon("{nosuchconstant}\\Broken", Notepad), Icon(Dir + "\\After", Notepad)});
        Texts = Boxes.Texts();
    }
    // An ASSERT, because the next line reads Texts[0] and must not run on an empty list.
    ASSERT_EQ(Texts.size(), 1u);
    EXPECT_NE(Texts[0].find("nosuchconstant"), std::string::npos) << Texts[0];
    EXPECT_TRUE(Exists(Dir + "\\After.lnk"));
    // Only After counts; the failed entry does not move the progress.
    EXPECT_EQ(Host.ProgressPosition, 1000u);

    // A cancel request is not shown: it ends the phase.
    Host.Cancel = true;
    // Unlike the error above, ECancelled has to pass through the handling of single entries and
    // reach the caller of the phase.
    EXPECT_THROW(Process({Icon(Dir + "\\Cancelled", Notepad)}), ECancelled);
}
