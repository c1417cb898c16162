// Defines: [defines] and -D (which wins), replaced in the project's strings and in the script's
// source; an undefined name is an error at its place, and the script's own errors keep their
// original columns.
#include <gtest/gtest.h>

#include "ProjectFixture.h"

namespace vs {
namespace {

class Defines : public ProjectFixture {
protected:
    TProject ReadWith(const std::string& toml, const TDefines& commandLine = {}) {
        WriteFile("project.toml", toml);
        Diag = TDiagnostics();
        return ReadProject(Dir / "project.toml", Diag, "project.toml", commandLine);
    }
};

const char* const kProject = R"P([defines]
AppName = "Defined App"
AppVersion = "2.5.0"
[setup]
app_name = "{#AppName}"
app_version = "{#AppVersion}"
app_version_name = "{#AppName} {#AppVersion} ({{#AppName})"
default_dir_name = "{pf}\\{#AppName}"
[code]
file = "setup.pas"
)P";

TEST_F(Defines, ReplacedInTheProjectTheCommandLineWins) {
    WriteFile("setup.pas", "function InitializeSetup: Boolean;\nbegin\n  Result := '{#AppVersion}' <> '';\nend;\n");
    TProject p = ReadWith(kProject);
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    EXPECT_EQ(p.Header.AppName, "Defined App");
    EXPECT_EQ(p.Header.AppVersion, "2.5.0");
    EXPECT_EQ(p.Header.AppVersionName, "Defined App 2.5.0 ({{#AppName})") << "\"{{\" is a brace, not a define";
    EXPECT_EQ(p.Header.DefaultDirName, "{pf}\\Defined App");
    EXPECT_FALSE(p.Header.CompiledCode.empty());

    p = ReadWith(kProject, {{"AppVersion", "2.5.1"}, {"Extra", "x"}});
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    EXPECT_EQ(p.Header.AppVersion, "2.5.1");
}

TEST_F(Defines, AnUndefinedNameIsAnErrorAtItsPlace) {
    // In the project: line 6, the "{#" at column 17.
    WriteFile("setup.pas", "function InitializeSetup: Boolean;\nbegin\n  Result := True;\nend;\n");
    ReadWith(std::string(kProject).replace(std::string(kProject).find("app_version = \"{#AppVersion}\""), 29,
                                           "app_version = \"x{#AppVerson}\""));
    EXPECT_NE(Diag.Text().find("project.toml:6:17: error: undefined define \"AppVerson\"; did you mean \"AppVersion\"?"),
              std::string::npos)
        << Diag.Text();

    // In the script file: line 3, the "{#" at column 14.
    WriteFile("setup.pas", "function InitializeSetup: Boolean;\nbegin\n  Result := '{#AppVersio}' <> '';\nend;\n");
    ReadWith(kProject);
    EXPECT_NE(Diag.Text().find("setup.pas:3:14: error: undefined define \"AppVersio\"; did you mean \"AppVersion\"?"),
              std::string::npos)
        << Diag.Text();
}

TEST_F(Defines, TheScriptsErrorsKeepTheirOriginalColumns) {
    // After a define that is longer than its use, an undeclared name is still found at column 37.
    const std::string line = "  Result := '{#AppName}' <> ''; Undeclared := 1;";
    WriteFile("setup.pas", "function InitializeSetup: Boolean;\nbegin\n" + line + "\nend;\n");
    ReadWith(kProject, {{"AppName", "A much longer name than the use"}});
    const std::string where = "setup.pas:3:" + std::to_string(line.find("Undeclared") + 1) + ":";
    EXPECT_NE(Diag.Text().find(where), std::string::npos) << Diag.Text();
}

} // namespace
} // namespace vs
