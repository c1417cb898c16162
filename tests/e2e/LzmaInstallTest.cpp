// Setups compressed with LZMA, solid and per file: the installed files equal their sources byte
// for byte.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "InstallTestSupport.h"
#include "SetupRunner.h"

using namespace vs::test;

namespace {

std::string Noise(size_t size, uint32_t seed) {
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
    return s;
}

std::map<std::string, std::string> Files() {
    std::string text;
    for (int i = 0; text.size() < 400000; ++i) text += "line " + std::to_string(i * 7919 % 5000) + " of the text\r\n";
    return {{"text.txt", text}, {"noise.bin", Noise(300000, 7)}, {"empty.txt", ""}, {"small.txt", "small"}};
}

class LzmaInstall : public ::testing::TestWithParam<const char*> {};

TEST_P(LzmaInstall, InstallsEveryFileByteForByte) {
    const std::string chunks = GetParam();
    TTestDir work("lzma-" + chunks), target("lzma-app-" + chunks);
    std::string project = R"(
[setup]
app_name = "LZMA Test"
app_version = "1"
default_dir_name = "{pf}\\LZMA Test"
compression = "lzma/9"
chunks = ")" + chunks + R"("
options = ["no-uninstallable"]
[[languages]]
name = "english"
)";
    for (const auto& [name, bytes] : Files())
        project += "[[files]]\nsource = \"" + name + "\"\ndest_dir = \"{app}\"\n";
    auto setup = BuildSetup(work, project, "vs-lzma-" + chunks + ".exe", Files(), kInstallProgram);
    ASSERT_TRUE(setup);
    const auto r = RunInstall(*setup, work, "/VERYSILENT \"/DIR=" + target.Path() + "\"");
    ASSERT_EQ(r.Run.ExitCode, std::optional<DWORD>(0)) << r.BoxTexts();
    for (const auto& [name, bytes] : Files()) EXPECT_EQ(target.ReadFile(name), bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(Chunks, LzmaInstall, ::testing::Values("solid", "per-file"),
                         [](const auto& info) { return std::string(info.param) == "solid" ? "Solid" : "PerFile"; });

} // namespace
