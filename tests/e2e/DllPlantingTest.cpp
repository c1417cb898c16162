// Programs of ours started from a folder where someone planted libraries named like system ones
// (the folder is their current directory too) load none of them, even when Wine is told to
// prefer such files over its own: the single-file setup in a downloads folder, setup.exe, the
// installed uninstaller (both of its runs) and the registration helper, interactive and silent.
// A control program that only imports what ours import shows what Wine's own libraries load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "SetupRunner.h"
#include "UninstallerRunner.h"
#include "WizardTestSupport.h"
#include "setupdata/EnglishMessages.h"
#include "system/CmnFunc2Win32.h"

using namespace vs;
using namespace vs::test;

namespace {

const char* const kPlantedNames[] = {
    "uxtheme.dll",  "riched20.dll", "riched32.dll", "version.dll", "shfolder.dll", "dwmapi.dll",   "msimg32.dll",
    "imm32.dll",    "usp10.dll",    "winmm.dll",    "wsock32.dll", "ws2_32.dll",   "secur32.dll",  "userenv.dll",
    "wintrust.dll", "crypt32.dll",  "mpr.dll",      "netapi32.dll", "setupapi.dll", "cryptbase.dll", "propsys.dll",
    "profapi.dll"};

// The names of the libraries a program imports (its import directory, read from the file mapped
// as an image without loading its imports).
std::vector<std::string> ImportedLibraries(const std::string& exe) {
    std::vector<std::string> names;
    HMODULE m = LoadLibraryExA(exe.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (!m) return names;
    auto base = reinterpret_cast<const BYTE*>(m);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); dir.Size && imp->Name;
         ++imp) {
        std::string n = reinterpret_cast<const char*>(base + imp->Name);
        for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.push_back(n);
    }
    FreeLibrary(m);
    return names;
}

// Tells Wine to prefer a library file of each name over its own for one program, by its file
// name, while the object lives (the key is removed afterwards).
class TNativeFirst {
public:
    explicit TNativeFirst(const std::string& exeName)
        : KeyName("Software\\Wine\\AppDefaults\\" + exeName + "\\DllOverrides") {
        RegDeleteKeyA(HKEY_CURRENT_USER, KeyName.c_str());
        HKEY key;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, KeyName.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr))
            return;
        for (const char* name : kPlantedNames) {
            std::string base = std::string(name).substr(0, std::string(name).size() - 4);
            RegSetValueExA(key, base.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("native,builtin"), 15);
        }
        RegCloseKey(key);
    }
    ~TNativeFirst() { RegDeleteKeyA(HKEY_CURRENT_USER, KeyName.c_str()); }
    TNativeFirst(const TNativeFirst&) = delete;
    TNativeFirst& operator=(const TNativeFirst&) = delete;

private:
    std::string KeyName;
};

std::string English(TSetupMessageID id) { return EnglishMessageTexts()[id]; }

// Our shipped programs import only libraries that Windows always takes from the system directory.
TEST(DllPlantingImports, ProgramsImportOnlySystemLibraries) {
    const std::vector<std::string> allowed = {"kernel32.dll", "user32.dll", "gdi32.dll",   "advapi32.dll",
                                              "shell32.dll",  "ole32.dll",  "oleaut32.dll", "msvcrt.dll"};
    for (const char* program : {"..\\setup\\setup.exe", "..\\bin\\unins.exe", "..\\loader\\vsloader.exe",
                                "..\\reghelper\\vsreg.exe", "..\\compiler\\vsdbg.exe"}) {
        auto imports = ImportedLibraries(ProgramDir() + program);
        EXPECT_FALSE(imports.empty()) << program;
        for (const auto& name : imports)
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end()) << program << ": " << name;
    }
}

// The planted libraries and their markers, for one test: the probe library is copied under every
// name into the folders planted, and leaves a marker (its name) in Markers when it is loaded.
class DllPlanting : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Wine's own libraries, loaded before any code of a program runs, by a program with the
        // same imports as ours: a planted library of such a name would stop every program
        // alike, so those names are planted in no program's folder.
        TTestDir control("planting-control"), markers("planting-control-markers");
        ASSERT_TRUE(CopyFileA((ProgramDir() + "plant_control.exe").c_str(), (control / "control.exe").c_str(), FALSE));
        PlantAll(control.Path());
        TEnvScope markerDir("VS_PLANT_MARKERS", markers.Path());
        TNativeFirst nativeFirst("control.exe");
        TTestProcess p("\"" + (control / "control.exe") + "\"", control.Path());
        p.Wait(60s);
        for (const auto& name : markers.List()) WinesOwn.insert(name);
    }

    static void PlantAll(const std::string& dir) {
        std::string probe = ProgramDir() + "plant_probe.dll";
        for (const char* name : kPlantedNames)
            ASSERT_TRUE(CopyFileA(probe.c_str(), (dir + "\\" + name).c_str(), FALSE)) << dir << " " << name;
    }

    // Plants every name but Wine's own beside a program (its current directory too).
    void Plant(const std::string& dir) {
        std::string probe = ProgramDir() + "plant_probe.dll";
        for (const char* name : kPlantedNames)
            if (!WinesOwn.count(name)) {
                ASSERT_TRUE(CopyFileA(probe.c_str(), (dir + "\\" + name).c_str(), FALSE));
            }
    }

    void ExpectNoMarker(const char* what) {
        auto loaded = Markers.List();
        EXPECT_TRUE(loaded.empty()) << what << " loaded " << ::testing::PrintToString(loaded);
        for (const auto& name : loaded) DeleteFileA((Markers / name).c_str());
    }

    void SetUp() override {
        // The probe itself works: loaded by its path, it leaves its marker.
        ASSERT_TRUE(CopyFileA((ProgramDir() + "plant_probe.dll").c_str(), (Work / "probe-check.dll").c_str(), FALSE));
        HMODULE self = LoadLibraryA((Work / "probe-check.dll").c_str());
        ASSERT_TRUE(self);
        FreeLibrary(self);
        ASSERT_EQ(Markers.List(), std::vector<std::string>{"probe-check.dll"});
        DeleteFileA((Markers / "probe-check.dll").c_str());
    }

    static std::set<std::string> WinesOwn;
    TTestDir Work{"planting"}, Markers{"planting-markers"};
    TEnvScope MarkerDir{"VS_PLANT_MARKERS", Markers.Path()};
};
std::set<std::string> DllPlanting::WinesOwn;

const char* const kUninstallableProject = R"(
[setup]
app_name = "Planting Removal"
app_version = "1"
app_id = "VsPlantingRemoval"
default_dir_name = "{tmp}\\PlantingRemoval"
show_language_dialog = "no"
[[languages]]
name = "english"
)";

TEST_F(DllPlanting, TheControlShowsWhatWineLoadsItself) {
    // Informational: these names are Wine's and are planted only where no program starts.
    for (const auto& name : WinesOwn) std::printf("Wine's own libraries load %s\n", name.c_str());
    EXPECT_LT(WinesOwn.size(), std::size(kPlantedNames)) << "the control loaded every planted name";
}

TEST_F(DllPlanting, SingleFileSetupInADownloadsFolder) {
    auto built = BuildSingleFileSetup(Work, R"(
[setup]
app_name = "Planting Single"
app_version = "1"
default_dir_name = "{tmp}\\PlantingSingle"
show_language_dialog = "no"
options = ["no-uninstallable"]
[[languages]]
name = "english"
)");
    ASSERT_TRUE(built);
    TTestDir downloads("planting-Downloads"), temp("planting-single-temp");
    ASSERT_TRUE(CopyFileA(built->ExePath().c_str(), (downloads / "vs-single.exe").c_str(), FALSE));
    Plant(downloads.Path());
    TNativeFirst loader("vs-single.exe"), program("setup.exe");
    TBuiltSetup setup{downloads.Path(), "vs-single.exe"};
    EXPECT_EQ(RunSetupProgram(setup, "/VERYSILENT", temp.Path()).ExitCode, std::optional<DWORD>(0));
    ExpectNoMarker("a silent run");
    {
        TEnvScope tmp("TMP", temp.Path()), tempVar("TEMP", temp.Path());
        TTestProcess p("\"" + setup.ExePath() + "\"", downloads.Path());
        auto page = WalkToReady(p);
        ASSERT_TRUE(page);
        page = Press(p, *page, English(msgButtonInstall), English(msgClickFinish).substr(0, 10));
        ASSERT_TRUE(page);
        ASSERT_TRUE(PressButton(*page, English(msgButtonFinish)));
        EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
    }
    ExpectNoMarker("an interactive run");
}

TEST_F(DllPlanting, InstalledUninstallerBothRuns) {
    auto setup = BuildSetup(Work, kUninstallableProject, "vs-planting-removal.exe");
    ASSERT_TRUE(setup);
    TTestDir machine("planting-machine"), temp("planting-removal-temp");
    const std::string app = machine / "App";
    Plant(temp.Path()); // the uninstaller's copy must not start from here
    TNativeFirst uninstaller("unins000.exe");
    for (const bool silent : {true, false}) {
        auto run = RunSetupProgram(*setup, "/VERYSILENT \"/DIR=" + app + "\"", temp.Path());
        ASSERT_EQ(run.ExitCode, std::optional<DWORD>(0));
        Plant(app);
        const TUninstallRun r = silent ? RunUninstaller("\"" + app + "\\unins000.exe\" /VERYSILENT", temp.Path())
                                       : RunUninstaller("\"" + app + "\\unins000.exe\"", temp.Path(), {"Yes", "OK"});
        EXPECT_EQ(r.ExitCode, std::optional<DWORD>(0)) << (silent ? "silent" : "interactive");
        ExpectNoMarker(silent ? "a silent removal" : "an interactive removal");
        EXPECT_FALSE(FileExists(app + "\\unins000.exe"));
        // The copy's folder and file go once it has ended.
        auto ownLeft = [&] {
            std::vector<std::string> left;
            for (const auto& name : ListTree(temp.Path()))
                if (std::find(std::begin(kPlantedNames), std::end(kPlantedNames), name) == std::end(kPlantedNames))
                    left.push_back(name);
            return left;
        };
        EXPECT_TRUE(WaitUntil([&] { return ownLeft().empty(); })) << ::testing::PrintToString(ownLeft());
    }
}

TEST_F(DllPlanting, RegistrationHelper) {
    TTestDir temp("planting-reg-temp");
    Plant(Work.Path());
    ASSERT_TRUE(CopyFileA((ProgramDir() + "..\\reghelper\\vsreg.exe").c_str(), (Work / "vs-1A2B3.exe").c_str(), FALSE));
    TNativeFirst helper("vs-1A2B3.exe");
    TBuiltSetup program{Work.Path(), "vs-1A2B3.exe"};
    // Started by hand it only says what it is for.
    auto shown = RunSetupProgram(program, "", temp.Path());
    EXPECT_TRUE(shown.Box);
    ExpectNoMarker("the helper started by hand");
    WriteWholeFile(Work / "vs-1A2B3.lst", "* List of files to be registered on the next reboot. DO NOT EDIT! *\r\n\r\n");
    EXPECT_EQ(RunSetupProgram(program, "/REG", temp.Path()).ExitCode, std::optional<DWORD>(0));
    // Its copy, started to delete it, runs a moment longer.
    EXPECT_TRUE(WaitUntil([&] { return !FileExists(Work / "vs-1A2B3.exe"); }));
    ExpectNoMarker("the helper's run");
}

TEST_F(DllPlanting, AWholeInteractiveRunOfSetupExe) {
    Work.WriteFile("after.rtf", "{\\rtf1 Thanks for installing. See https://example.org/planting}");
    auto setup = BuildSetup(Work, R"(
[setup]
app_name = "Planting Test"
app_version = "1"
default_dir_name = "{tmp}\\PlantingTest"
show_language_dialog = "no"
info_after_file = "after.rtf"
options = ["window-visible", "no-uninstallable"]
[[languages]]
name = "english"
)",
                            "vs-planting.exe");
    ASSERT_TRUE(setup);
    TTestDir cwd("planting-cwd"), temp("planting-setup-temp");
    Plant(setup->Dir);
    Plant(cwd.Path());
    TNativeFirst nativeFirst(setup->ExeName);
    EXPECT_EQ(RunSetupProgram(*setup, "/SILENT", temp.Path()).ExitCode, std::optional<DWORD>(0));
    ExpectNoMarker("a silent run");

    TTestProcess p("\"" + setup->ExePath() + "\"", cwd.Path());
    auto page = WalkToReady(p);
    ASSERT_TRUE(page);
    page = Press(p, *page, English(msgButtonInstall), English(msgWizardInfoAfter));
    ASSERT_TRUE(page);
    const TControlInfo* memo = page->FindControl("RichEdit20A");
    ASSERT_TRUE(memo) << "the rich-edit control shows the text";
    EXPECT_NE(memo->Text.find("Thanks for installing."), std::string::npos) << memo->Text;
    SavePicture(*page, "wizard-info-after");
    page = Press(p, *page, English(msgButtonNext), English(msgClickFinish).substr(0, 10));
    ASSERT_TRUE(page);
    ASSERT_TRUE(PressButton(*page, English(msgButtonFinish)));
    EXPECT_EQ(p.Wait(60s), std::optional<DWORD>(0));
    ExpectNoMarker("an interactive run");
}

} // namespace
