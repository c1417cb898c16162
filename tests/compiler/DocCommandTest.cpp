// vsc doc: writes the references to a file, refuses what it does not know.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/DocCommand.h"
#include "compiler/ProjectKeys.h"
#include "compiler/ScriptDocs.h"

namespace vs {
namespace {

int RunDoc(std::vector<std::string> args)
{
    args.insert(args.begin(), "doc");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return RunDocCommand(static_cast<int>(argv.size()), argv.data());
}

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DocCommand, WritesEachReferenceToTheFileGiven)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "vs-doc-command-test.md";
    struct TCase {
        const char* Reference;
        std::string Expected;
    } cases[] = {{"project", ProjectFormatMarkdown()}, {"scripting", ScriptingMarkdown()}};
    for (const TCase& c : cases) {
        std::filesystem::remove(file);
        EXPECT_EQ(RunDoc({c.Reference, "-o", file.string()}), 0) << c.Reference;
        EXPECT_TRUE(ReadAll(file) == c.Expected) << c.Reference;
    }
    std::filesystem::remove(file);
}

TEST(DocCommand, RefusesAnUnknownReferenceAndAnUnwritableFile)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunDoc({"projects"}), 1);
    EXPECT_EQ(RunDoc({}), 1);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vs-doc-no-such-dir" / "x.md";
    EXPECT_EQ(RunDoc({"project", "-o", dir.string()}), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
}

} // namespace
} // namespace vs
