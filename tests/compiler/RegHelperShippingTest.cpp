// The registration helper travels only in setups whose files register themselves, as the
// file entry of type RegSvrExe whose contents are the helper program.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ExtractedFiles.h"
#include "ProjectFixture.h"
#include "TestFiles.h"
#include "compiler/Compile.h"

namespace vs {
namespace {

namespace fs = std::filesystem;

class RegHelperShipping : public ProjectFixture {
protected:
    TSetupData Compile(const std::string& options)
    {
        WriteFile("lib.dll", "MZ library stand-in");
        WriteFile("vsreg.exe", Helper);
        const TProject p = Read("[setup]\napp_name = \"R\"\noptions = [\"no-uninstallable\"]\n[[files]]\n"
                                "source = \"lib.dll\"\ndest_dir = \"{sys}\"\noptions = " + options + "\n");
        // EXPECT and not ASSERT, because ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_FALSE(Diag.HasErrors()) << Diag.Text();
        TCompileOptions o;
        o.OutDir = Dir / "out";
        o.SetupExe = Dir / "none.exe";
        WriteFile("none.exe", "MZ");
        o.RegHelperExe = Dir / "vsreg.exe";
        CompileSetup(p, o);
        return test::ReadCompiledSetup(PathToUtf8(Dir / "out"));
    }
    std::string Helper = "MZ registration helper stand-in";
};

TEST_F(RegHelperShipping, OnlySetupsThatRegisterCarryIt)
{
    // The rounds share one output folder. The empty list comes last, so it also shows that a
    // helper from an earlier round does not stay behind.
    for (const char* options : {"[\"register-server\"]", "[\"register-type-lib\"]", "[]"}) {
        SCOPED_TRACE(options);
        const TSetupData d = Compile(options);
        // Stays -1 if no entry has the helper's type; otherwise it is the location to extract.
        int32_t helper = -1;
        for (const TFileEntry& f : d.Entries.Files)
            if (f.FileType == TFileType::RegSvrExe)
                helper = f.LocationEntry;
        if (std::string(options) == "[]") {
            EXPECT_EQ(helper, -1);
            continue;
        }
        ASSERT_GE(helper, 0);
        // One entry for lib.dll and one for the helper.
        EXPECT_EQ(d.Header.NumFileEntries, 2);
        const auto contents = test::ExtractFiles(d, PathToUtf8(Dir / "out"), {helper});
        ASSERT_EQ(contents.size(), 1u);
        EXPECT_EQ(contents[0], Helper);
    }
}

} // namespace
} // namespace vs
