// Constants in a project are checked as setup will expand them: each mistake is an error at the
// constant's line and column, with the nearest name where one is near.
#include <gtest/gtest.h>

#include "ProjectFixture.h"

namespace vs {
namespace {

class ConstantCheck : public ProjectFixture {
protected:
    // The diagnostics of a project whose first file has this dest_dir (a TOML string as written).
    std::string ErrorsOf(const std::string& destDir) {
        Read("[setup]\napp_name = \"A\"\ndefault_dir_name = \"{pf}\\\\A\"\n[[files]]\nsource = \"a.txt\"\ndest_dir = " +
             destDir + "\n");
        return Diag.Text();
    }
    void SetUp() override {
        ProjectFixture::SetUp();
        WriteFile("a.txt", "a");
    }
};

TEST_F(ConstantCheck, EachMistakeIsAnErrorAtItsPlace) {
    struct Case {
        const char* DestDir; // as written in the file, on line 6 after "dest_dir = " (column 12)
        const char* Error;   // empty: no error
    };
    const Case cases[] = {
        {R"("{ap}\\x")", "project.toml:6:13: error: unknown constant \"ap\"; did you mean \"app\"?"},
        {R"("{app}\\{grup}")", "project.toml:6:20: error: unknown constant \"grup\"; did you mean \"group\"?"},
        {R"('{app}\{userdocuments}')", "project.toml:6:19: error: unknown constant \"userdocuments\"; did you mean \"userdocs\"?"},
        {R"("{xyzzyplugh}")", "project.toml:6:13: error: unknown constant \"xyzzyplugh\"\n"},
        {R"("{app")", "project.toml:6:13: error: unclosed constant \"{app\""},
        {R"("{reg:HKXX\\Key,V}")", "project.toml:6:13: error: malformed constant \"{reg:HKXX\\Key,V}\": expected {reg:ROOT\\Subkey,ValueName|Default}"},
        {R"("{reg:HKCU\\Key}")", "error: malformed constant \"{reg:HKCU\\Key}\""},
        {R"("{reg:HKCU\\Key,V%zz}")", "error: malformed constant"},
        {R"("{ini:,Section,Key}")", "error: malformed constant \"{ini:,Section,Key}\": expected {ini:Filename,Section,Key|Default}"},
        {R"("{ini:file,Section}")", "error: malformed constant"},
        {R"("{param:a%g1}")", "error: malformed constant \"{param:a%g1}\": expected {param:Name|Default}"},
        {R"("{%|x}")", "error: malformed constant \"{%|x}\": expected {%NAME|default}"},
        {R"("{%TEMP|{ap}}")", "project.toml:6:20: error: unknown constant \"ap\"; did you mean \"app\"?"},
        {R"("{drive:%zz}")", "error: malformed constant \"{drive:%zz}\""},
        {R"("{code:|x}")", "error: malformed constant \"{code:|x}\": expected {code:FunctionName|Parameter}"},
        // Valid texts: no error.
        {R"("{app}\\{{literal}")", ""},
        {R"("{reg:HKLM\\Software\\{%NAME|x},Path|{pf}}\\{ini:{app}\\a.ini,S,K|d}")", ""},
        {R"("{param:dir|{%TEMP}}\\{drive:{src}}\\{userappdata}\\{commondesktop}")", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.DestDir);
        const std::string errors = ErrorsOf(c.DestDir);
        if (*c.Error) {
            EXPECT_NE(errors.find(c.Error), std::string::npos) << errors;
        } else {
            EXPECT_EQ(errors, "");
        }
    }
}

TEST_F(ConstantCheck, FieldsOfEveryKindAndTheirOwnNames) {
    Read(R"([setup]
app_name = "A"
default_dir_name = "{pff}\\A"
[[registry]]
root = "HKCU"
subkey = "Software\\A"
value_type = "string"
value_name = "V"
value_data = "{olddata};{app}"
[[icons]]
name = "{grop}\\A"
filename = "{app}\\a.exe"
)");
    const std::string errors = Diag.Text();
    EXPECT_NE(errors.find("project.toml:3:21: error: unknown constant \"pff\"; did you mean \"pf\"?"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("project.toml:11:9: error: unknown constant \"grop\"; did you mean \"group\"?"), std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("olddata"), std::string::npos) << "a registry value's own name: " << errors;
}

} // namespace
} // namespace vs

namespace vs {
namespace {

// "{code:Name}" and check = "Name" call script functions: they must exist with the signature setup
// calls them with.
TEST_F(ConstantCheck, ScriptFunctionsNamedByCodeConstantsAndChecks) {
    const std::string script = R"(
[code]
source = '''
function GetDir(Param: String): String; begin Result := Param; end;
function Wanted: Boolean; begin Result := True; end;
function WantedFor(Param: String): Boolean; begin Result := Param <> ''; end;
function NotAString(Param: String): Integer; begin Result := 1; end;
'''
)";
    struct Case {
        const char* Entry;
        const char* Error; // empty: none
    };
    const Case cases[] = {
        {"dest_dir = \"{code:GetDir|{app}}\"\ncheck = \"Wanted\"", ""},
        {"dest_dir = \"{app}\"\ncheck = \"WantedFor(x)\"", ""},
        {"dest_dir = \"{code:GetDri}\"", "project.toml:6:13: error: {code:GetDri} calls \"GetDri\", which the script does not declare; did you mean \"GETDIR\"?"},
        {"dest_dir = \"{code:NotAString}\"", "error: {code:NotAString} calls \"NotAString\", which must be declared \"function NotAString(Param: String): String;\""},
        {"dest_dir = \"{app}\"\ncheck = \"Wanted(x)\"", "error: check calls \"Wanted\", which must be declared \"function Wanted(Param: String): Boolean;\""},
        {"dest_dir = \"{app}\"\ncheck = \"GetDir\"", "error: check calls \"GetDir\", which must be declared \"function GetDir: Boolean;\""},
        {"dest_dir = \"{app}\"\ncheck = \"Missing\"", "error: check calls \"Missing\", which the script does not declare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Entry);
        Read("[setup]\napp_name = \"A\"\ndefault_dir_name = \"{pf}\\\\A\"\n[[files]]\nsource = \"a.txt\"\n" +
             std::string(c.Entry) + "\n" + script);
        // The file's keys come first: dest_dir on line 6 (the script's lines follow later).
        const std::string errors = Diag.Text();
        if (*c.Error) {
            EXPECT_NE(errors.find(c.Error), std::string::npos) << errors;
        } else {
            EXPECT_EQ(errors, "");
        }
    }
    Read("[setup]\napp_name = \"A\"\ndefault_dir_name = \"{code:GetDir}\"\n");
    EXPECT_NE(Diag.Text().find("project.toml:3:21: error: {code:GetDir} calls a script function, but the setup has no script"),
              std::string::npos)
        << Diag.Text();
}

} // namespace
} // namespace vs
