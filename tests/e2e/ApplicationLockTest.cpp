// One setup or uninstaller per application at a time: while another run holds the application's
// lock, setup asks (Cancel ends it, changing nothing) or, silent, waits for it; the uninstaller
// waits too, and removes everything once it may.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <future>
#include <thread>

#include "InstallTestSupport.h"
#include "MachineSnapshot.h"
#include "ResidueCheck.h"
#include "SetupRunner.h"
#include "setupdata/EnglishMessages.h"
#include "uninstlog/ApplicationLock.h"

using namespace vs;
using namespace vs::test;

namespace {

const char* const kProject = R"(
[setup]
app_name = "Lock Test"
app_id = "Lock Test Id"
app_version = "1"
default_dir_name = "{pf}\\Lock Test"
[[languages]]
name = "english"
[[files]]
source = "app.txt"
dest_dir = "{app}"
)";

// Another run of the application, as far as its lock goes: held from a thread of this process
// until Duration has passed.
class TOtherRun {
public:
    explicit TOtherRun(std::chrono::milliseconds Duration) {
        std::promise<void> Held;
        auto Started = Held.get_future();
        Worker = std::thread([this, Duration, Held = std::move(Held)]() mutable {
            TApplicationLock Lock("Lock Test Id");
            Lock.Acquire(0);
            Held.set_value();
            std::this_thread::sleep_for(Duration);
        });
        Started.wait();
    }
    ~TOtherRun() { Worker.join(); }

private:
    std::thread Worker;
};

} // namespace

TEST(ApplicationLock, SetupAndUninstallerWaitForAnotherRun) {
    TTestDir Work("app-lock");
    const std::string App = Work / "App", Temp = Work / "uninstall-tmp";
    CreateDirectoryA(Temp.c_str(), nullptr);
    TUninstallKeyCleanup KeyCleanup("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lock Test Id_vs1");
    const auto Setup = BuildSetup(Work, kProject, "vs-app-lock.exe", {{"app.txt", "app"}});
    ASSERT_TRUE(Setup);
    const TSnapshotScope Scope = ApplicationScope(App);
    const TMachineSnapshot Before = TakeSnapshot(Scope);
    std::string Running = EnglishMessageTexts()[msgSetupAppRunningError];
    Running.replace(Running.find("%1"), 2, "Lock Test");
    {
        // Asked while the other run goes on, the user cancels: nothing happened.
        TOtherRun Other(std::chrono::seconds(20));
        TInstallResult R = RunInstall(*Setup, Work, "\"/DIR=" + App + "\"", {"Cancel"});
        EXPECT_EQ(R.Run.ExitCode, std::optional<DWORD>(1)) << R.BoxTexts();
        ASSERT_EQ(R.Run.Boxes.size(), 1u) << R.BoxTexts();
        EXPECT_EQ(R.Run.Boxes[0].Text(), Running);
        EXPECT_EQ(SnapshotDifferences(Before, TakeSnapshot(Scope)), "");
    }
    {
        // Silent, it waits for the other run to end, then installs.
        TOtherRun Other(std::chrono::seconds(3));
        TInstallResult R = RunInstall(*Setup, Work, "/VERYSILENT \"/DIR=" + App + "\"");
        EXPECT_EQ(R.Run.ExitCode, std::optional<DWORD>(0)) << R.BoxTexts();
        EXPECT_EQ(ReadWholeFile(App + "\\app.txt"), "app");
    }
    // The uninstaller, silent, waits as well and then leaves nothing.
    TOtherRun Other(std::chrono::seconds(3));
    ExpectRemovedWithoutResidue(App, Temp, Scope, Before);
}
