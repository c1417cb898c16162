// Another process of the same user races to replace what a setup writes and then runs or loads:
// the single-file loader's setup program, and the libraries setup.exe writes into its temporary
// folder. Whatever the racer manages, its substitute is never started or loaded: the loader and
// setup hold the file shared for reading only from their check until they are done, and refuse
// bytes that are not the ones they carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "SetupRunner.h"
#include "WizardTestSupport.h"
#include "system/CmnFunc2Win32.h"

using namespace vs;
using namespace vs::test;

namespace {

// Until stopped, looks for File in every folder Pattern matches and overwrites it (in place, or
// deleted and written anew) with Substitute.
class TRacer {
public:
    TRacer(std::string dir, std::string pattern, std::vector<std::string> files, std::string substitute)
        : Dir(std::move(dir)), Pattern(std::move(pattern)), Files(std::move(files)), Substitute(std::move(substitute)),
          Thread([this] { Run(); }) {}
    ~TRacer() {
        Stop = true;
        Thread.join();
    }
    TRacer(const TRacer&) = delete;
    TRacer& operator=(const TRacer&) = delete;

    std::atomic<int> Seen{0}, Replaced{0};

private:
    void Run() {
        while (!Stop) {
            WIN32_FIND_DATAA fd;
            HANDLE h = FindFirstFileA((Dir + "\\" + Pattern).c_str(), &fd);
            if (h == INVALID_HANDLE_VALUE) continue;
            do {
                for (const std::string& name : Files) Attack(Dir + "\\" + fd.cFileName + "\\" + name);
            } while (FindNextFileA(h, &fd));
            FindClose(h);
        }
    }
    void Attack(const std::string& file) {
        if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return;
        ++Seen;
        HANDLE f = CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE && DeleteFileA(file.c_str()))
            f = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) return;
        DWORD n = 0;
        if (WriteFile(f, Substitute.data(), static_cast<DWORD>(Substitute.size()), &n, nullptr) && SetEndOfFile(f))
            ++Replaced;
        CloseHandle(f);
    }

    std::string Dir, Pattern;
    std::vector<std::string> Files;
    std::string Substitute;
    std::atomic<bool> Stop{false};
    std::thread Thread;
};

const char* const kProject = R"(
[setup]
app_name = "Race Test"
app_version = "1"
default_dir_name = "{tmp}\\RaceTest"
show_language_dialog = "no"
compression = "bzip2"
options = ["no-uninstallable"]
[[languages]]
name = "english"
[[files]]
source = "payload.txt"
dest_dir = "{app}"
)";

TEST(SwapRace, TheLoadersProgramIsNeverSwapped) {
    TTestDir work("race-loader"), temp("race-loader-temp");
    auto setup = BuildSingleFileSetup(work, kProject, "", {{"payload.txt", "raced"}});
    ASSERT_TRUE(setup);
    // The substitute, if it ever ran, would write probe.txt beside the setup file.
    TRacer racer(temp.Path(), "vsl-*.tmp", {"setup.exe"}, ReadWholeFile(ProgramDir() + "loader_probe.exe"));
    // The racer changed the file before the loader's check, or held it open for writing then.
    const std::vector<std::string> refusals = {
        "The setup program was changed in the temporary folder before it could be started.",
        "The setup program in the temporary folder cannot be opened."};
    int refused = 0;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        TSetupRun run = RunSetupProgram(*setup, "/VERYSILENT \"/DIR=" + (work / "app") + "\"", temp.Path());
        EXPECT_FALSE(FileExists(work / "out\\probe.txt")) << "the substitute ran";
        if (run.Box) {
            EXPECT_NE(std::find(refusals.begin(), refusals.end(), run.Box->Text()), refusals.end()) << run.Box->Text();
            EXPECT_EQ(run.ExitCode, std::optional<DWORD>(1));
            ++refused;
        } else {
            EXPECT_EQ(run.ExitCode, std::optional<DWORD>(0));
            EXPECT_EQ(work.ReadFile("app\\payload.txt"), "raced");
        }
    }
    EXPECT_GT(racer.Seen.load(), 0) << "the racer never found the written program";
    std::printf("racer saw the program %d times, overwrote it %d times; the loader refused %d runs\n",
                racer.Seen.load(), racer.Replaced.load(), refused);
}

TEST(SwapRace, SetupsExtractedLibrariesAreNeverSwapped) {
    TTestDir work("race-setup"), temp("race-setup-temp"), markers("race-setup-markers");
    auto setup = BuildSetup(work, kProject, "setup.exe", {{"payload.txt", "raced"}});
    ASSERT_TRUE(setup);
    TEnvScope markerDir("VS_PLANT_MARKERS", markers.Path());
    TRacer racer(temp.Path(), "*.tmp", {"_shfoldr.dll", "_vsbunzp.dll"},
                 ReadWholeFile(ProgramDir() + "plant_probe.dll"));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // A refused library ends the run with a message; a run the racer lost installs.
        TSetupRun run = RunSetupProgram(*setup, "/VERYSILENT \"/DIR=" + (work / "app") + "\"", temp.Path());
        if (!run.Box) {
            EXPECT_EQ(run.ExitCode, std::optional<DWORD>(0));
        }
        auto loaded = markers.List();
        EXPECT_TRUE(loaded.empty()) << "loaded " << loaded[0];
    }
    EXPECT_GT(racer.Seen.load(), 0) << "the racer never found the written libraries";
    std::printf("racer saw the libraries %d times, overwrote them %d times\n", racer.Seen.load(),
                racer.Replaced.load());
}

} // namespace
