// A setup started from a folder where someone planted libraries named like system ones (and from
// a current directory holding more of them) loads none of them, even when Wine is told to prefer
// such files over its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "WizardTestSupport.h"
#include "setupdata/EnglishMessages.h"

using namespace vs;
using namespace vs::test;

namespace {

const char* const kPlantedNames[] = {"uxtheme.dll", "riched20.dll", "riched32.dll", "version.dll",
                                     "shfolder.dll", "dwmapi.dll",  "msimg32.dll"};
// Wine's own user32 imports version.dll (Windows' does not), so under Wine that name, planted
// beside a program, is loaded before any code of the program runs; it is planted only in the
// current directory here, and the import check below covers setup.exe's own imports.
bool PlantedBesideTheProgram(const std::string& name) { return name != "version.dll"; }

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

// Sets an environment variable while it lives; children inherit it.
class TEnvironmentValue {
public:
    TEnvironmentValue(const char* name, const std::string& value) : Name(name) {
        char old[4096];
        DWORD n = GetEnvironmentVariableA(name, old, sizeof old);
        if (n > 0 && n < sizeof old) Old = std::string(old, n);
        SetEnvironmentVariableA(name, value.c_str());
    }
    ~TEnvironmentValue() { SetEnvironmentVariableA(Name, Old ? Old->c_str() : nullptr); }
    TEnvironmentValue(const TEnvironmentValue&) = delete;
    TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

private:
    const char* Name;
    std::optional<std::string> Old;
};

// Tells Wine to prefer a library file of each name over its own for one program, by its file
// name, while the object lives (the key is removed afterwards).
class TNativeFirst {
public:
    explicit TNativeFirst(const std::string& exeName)
        : KeyName("Software\\Wine\\AppDefaults\\" + exeName + "\\DllOverrides") {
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

// setup.exe imports only libraries that Windows always takes from the system directory.
TEST(DllPlanting, SetupImportsOnlySystemLibraries) {
    const std::vector<std::string> allowed = {"kernel32.dll", "user32.dll", "gdi32.dll",   "advapi32.dll",
                                              "shell32.dll",  "ole32.dll",  "oleaut32.dll", "comctl32.dll",
                                              "msvcrt.dll"};
    auto imports = ImportedLibraries(ProgramDir() + "..\\setup\\setup.exe");
    ASSERT_FALSE(imports.empty());
    for (const auto& name : imports)
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end()) << name;
}

TEST(DllPlanting, AWholeInteractiveRunLoadsNoPlantedLibrary) {
    TTestDir work("planting");
    work.WriteFile("after.rtf", "{\\rtf1 Thanks for installing. See https://example.org/planting}");
    auto setup = BuildSetup(work, R"(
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
    TTestDir cwd("planting-cwd"), markers("planting-markers");
    std::string probe = ProgramDir() + "plant_probe.dll";
    for (const char* name : kPlantedNames) {
        if (PlantedBesideTheProgram(name)) {
            ASSERT_TRUE(CopyFileA(probe.c_str(), (setup->Dir + "\\" + name).c_str(), FALSE));
        }
        ASSERT_TRUE(CopyFileA(probe.c_str(), (cwd / name).c_str(), FALSE));
    }
    TEnvironmentValue markerDir("VS_PLANT_MARKERS", markers.Path());
    // The probe itself works: loaded by its path, it leaves its marker.
    ASSERT_TRUE(CopyFileA(probe.c_str(), (work / "probe-check.dll").c_str(), FALSE));
    HMODULE self = LoadLibraryA((work / "probe-check.dll").c_str());
    ASSERT_TRUE(self);
    FreeLibrary(self);
    ASSERT_EQ(markers.List(), std::vector<std::string>{"probe-check.dll"});
    DeleteFileA((markers / "probe-check.dll").c_str());

    TNativeFirst nativeFirst(setup->ExeName);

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
    EXPECT_TRUE(markers.List().empty()) << "loaded: " << markers.List()[0];
}

} // namespace
