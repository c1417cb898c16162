// `vsc.exe inspect SETUP.0 --extract DIR` under Wine: the Windows build of the compiler extracts
// a setup whose slices lie on several disk folders, refuses when a disk is missing, and reads a
// single setup file with its data area embedded behind the setup data.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "SetupRunner.h"

using namespace vs::test;

namespace {

const char* const kProject = R"([setup]
app_name = "Extract Test"
options = ["no-uninstallable"]
[[files]]
source = "in\\*"
dest_dir = "{app}\\data"
[[files]]
source = "readme.txt"
dest_dir = "{app}"
)";

std::string Noise(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// Runs vsc.exe with the arguments; its output (both streams) is returned in output.
std::optional<DWORD> RunVsc(const TTestDir& work, const std::string& arguments, std::string& output) {
    const std::string log = work / "vsc.log";
    const std::string cmd = "cmd.exe /c \"\"" + ProgramDir() + "..\\compiler\\vsc.exe\" " + arguments + " > \"" + log +
                            "\" 2>&1\"";
    TTestProcess vsc(cmd);
    const auto code = vsc.Wait(120s);
    output = ReadWholeFile(log);
    return code;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

class InspectExtract : public ::testing::Test {
protected:
    // Writes the project and its files into work and compiles it into work\out.
    bool Compile(const TTestDir& work, const std::string& options) {
        work.WriteFile("project.toml", kProject);
        work.WriteFile("readme.txt", "Read me.\r\n");
        work.WriteFile("setup-stand-in.exe", "MZ stand-in");
        for (int i = 0; i < 4; ++i) work.WriteFile("in\\f" + std::to_string(i) + ".bin", Noise(20000, i));
        std::string output;
        const auto code = RunVsc(work,
                                 Quoted(work / "project.toml") + " -o " + Quoted(work / "out") + " --setup-exe " +
                                     Quoted(work / "setup-stand-in.exe") + " " + options,
                                 output);
        EXPECT_EQ(code, std::optional<DWORD>(0)) << output;
        return code == std::optional<DWORD>(0);
    }

    void ExpectExtracted(const TTestDir& work) {
        EXPECT_EQ(work.ReadFile("x\\{app}\\readme.txt"), "Read me.\r\n");
        EXPECT_EQ(work.List("x\\{app}\\data").size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const std::string name = "x\\{app}\\data\\f" + std::to_string(i) + ".bin";
            EXPECT_TRUE(work.ReadFile(name) == Noise(20000, i)) << name;
        }
    }
};

TEST_F(InspectExtract, SlicesOnLaterDisksAreFoundAndAMissingDiskIsAnError) {
    TTestDir work("inspect-extract-disks");
    ASSERT_TRUE(Compile(work, "--slice-size 16384 --chunks per-file"));
    ASSERT_FALSE(work.List("out\\DISK2").empty());

    std::string output;
    const std::string command =
        "inspect " + Quoted(work / "out\\DISK1\\SETUP.0") + " --extract " + Quoted(work / "x");
    EXPECT_EQ(RunVsc(work, command, output), std::optional<DWORD>(0)) << output;
    ExpectExtracted(work);

    ASSERT_TRUE(MoveFileA((work / "out\\DISK2").c_str(), (work / "out\\away").c_str()));
    EXPECT_EQ(RunVsc(work, command, output), std::optional<DWORD>(1)) << output;
    EXPECT_NE(output.find("slice file not found: setup-2.bin (disk 2)"), std::string::npos) << output;
}

TEST_F(InspectExtract, AnEmbeddedDataAreaIsReadAtItsOffset) {
    TTestDir work("inspect-extract-embedded");
    ASSERT_TRUE(Compile(work, "--chunks per-file"));
    // A single file as a loader would carry it: loader, setup data, data area. The one slice file
    // serves as the data area whole, since its chunks' offsets count from its first byte.
    const std::string loader = "MZ loader stand-in" + std::string(2000, '\0');
    const std::string setupData = work.ReadFile("out\\SETUP.0");
    const std::string slice = work.ReadFile("out\\setup-1.bin");
    ASSERT_FALSE(setupData.empty());
    ASSERT_FALSE(slice.empty());
    work.WriteFile("single\\mysetup.exe", loader + setupData + slice);
    const std::string setupOffset = std::to_string(loader.size());
    const std::string dataOffset = std::to_string(loader.size() + setupData.size());

    std::string output;
    const std::string command = "inspect " + Quoted(work / "single\\mysetup.exe") + " --setup-offset " + setupOffset +
                                " --extract " + Quoted(work / "x") + " --data-offset ";
    EXPECT_EQ(RunVsc(work, command + dataOffset, output), std::optional<DWORD>(0)) << output;
    ExpectExtracted(work);

    // Read at another position the data area has no chunk: the runtime's corrupted-source error.
    EXPECT_EQ(RunVsc(work, command + std::to_string(loader.size() + setupData.size() + 12), output),
              std::optional<DWORD>(1))
        << output;
    EXPECT_NE(output.find("The source file is corrupted"), std::string::npos) << output;
}

} // namespace
