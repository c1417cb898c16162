// Bad projects and the exact messages they give.
#include "ProjectFixture.h"

namespace vs {
namespace {

const std::string kSetup = "[setup]\napp_name = \"A\"\n";

// The table fills this by position, so the order of the fields matters. The texts are std::string
// because many cases are built by adding to kSetup.
struct TBadProject {
    // Also becomes the name of the generated test, so two cases must still differ once every
    // character but letters and digits has turned into '_'.
    const char* Name;
    std::string Toml;
    // Compared as a whole: each diagnostic ends in a line break, warnings count like errors, and
    // an empty string demands that nothing at all is reported.
    std::string Expected; // every diagnostic, one a line
};

const TBadProject BadProjects[] = {
    {"toml syntax", "[setup\napp_name = 1\n", "project.toml:1:7: error: Error while parsing table header: expected ']', saw '\\n'\n"},
    // The TOML library asserts this one before reporting it: the compiler must report, not abort.
    {"table header without a key", "[,", "project.toml:1:2: error: Error while parsing key: expected bare key starting "
                                        "character or string delimiter, saw ','\n"},
    {"no setup table", "[[run]]\nfilename = \"x\"\n", "project.toml: error: the project has no [setup] table\nproject.toml: error: missing required key 'app_name' in [setup]\n"},
    {"unknown key and section", kSetup + "app_nmae = \"B\"\n[extra]\n",
     "project.toml:4:2: error: unknown section 'extra'\nproject.toml:3:1: error: unknown key 'app_nmae' in [setup]; did you "
     "mean 'app_name'?\n"},
    {"wrong type", "[setup]\napp_name = 5\n",
     "project.toml:2:12: error: 'app_name' must be a string\n"},
    {"missing required", kSetup + "[[registry]]\nsubkey = \"S\"\n",
     "project.toml:3:1: error: missing required key 'root' in [[registry]] entry\n"},
    {"bad enum", kSetup + "install_mode = \"loud\"\n",
     "project.toml:3:16: error: unknown value 'loud' for 'install_mode' (expected one of: normal, silent, very-silent)\n"},
    {"bad option", kSetup + "[[tasks]]\nname = \"t\"\noptions = [\"unchecked\", \"checked\"]\n",
     "project.toml:5:11: error: unknown option 'checked' in 'options' (expected: exclusive, unchecked, restart, checked-once)\n"},
    {"bad colour", kSetup + "back_color = \"#12345\"\n",
     "project.toml:3:14: error: bad colour '#12345' for 'back_color' (write \"#RRGGBB\" or a colour name)\n"},
    {"bad version", kSetup + "min_version = { windows = \"4.123\" }\n",
     "project.toml:3:27: error: bad version '4.123' in 'min_version': the minor version has at most two digits\n"},
    {"nt 5.1 warns", kSetup + "min_version = { nt = \"5.1\" }\n",
     "project.toml:3:22: warning: NT version \"5.1\" means 5.10: the minor version has two digits (Windows XP is "
     "\"5.01\"); write \"5.01\" if that was meant\n"},
    {"missing source", kSetup + "[[files]]\nsource = \"nothere.txt\"\ndest_dir = \"{app}\"\n",
     "project.toml:4:10: error: source file 'nothere.txt' does not exist\n"},
    {"unmatched wildcard", kSetup + "[[files]]\nsource = \"*.none\"\ndest_dir = \"{app}\"\n",
     "project.toml:4:10: error: no file matches source '*.none'\n"},
    {"unknown names", kSetup + "[[types]]\nname = \"full\"\ndescription = \"Full\"\n[[components]]\nname = \"main\"\ntypes = [\"ful\"]\n"
                              "[[dirs]]\nname = \"{app}\"\ncomponents = [\"mian\"]\ntasks = [\"t\"]\nlanguages = [\"german\"]\n",
     "project.toml:8:9: error: setup type 'ful' does not exist\n"
     "project.toml:11:14: error: component 'mian' does not exist\n"
     "project.toml:12:9: error: task 't' does not exist\n"
     "project.toml:13:13: error: language 'german' does not exist\n"},
    {"names are case-insensitive", kSetup + "[[components]]\nname = \"Main\"\n[[dirs]]\nname = \"{app}\"\ncomponents = [\"main\"]\n", ""},
    {"duplicate name", kSetup + "[[tasks]]\nname = \"a\"\n[[tasks]]\nname = \"A\"\n",
     "project.toml:5:1: error: task 'A' is defined twice (first at line 3)\n"},
    {"bad name", kSetup + "[[components]]\nname = \"my comp\"\n",
     "project.toml:4:8: error: 'my comp' is no valid name (letters, digits and '_', levels separated by '\\')\n"},
    {"child without parent", kSetup + "[[components]]\nname = \"a\"\n[[components]]\nname = \"b\\\\c\"\n",
     "project.toml:6:8: error: component 'b\\c' must follow its parent 'b'\n"},
    {"check without script", kSetup + "[[dirs]]\nname = \"x\"\ncheck = \"IsOk\"\n",
     "project.toml:5:9: error: 'check' calls a script function, but the setup has no script ([code])\n"},
    {"check syntax", kSetup + "[[dirs]]\nname = \"x\"\ncheck = \"IsOk(a\"\n",
     "project.toml:5:9: error: 'check' must be a function name, optionally with one parameter: Name or Name(parameter)\n"},
    {"character outside code page", kSetup + "app_publisher = \"caf\\u00e9 \\u0416\"\n",
     "project.toml:3:17: error: 'app_publisher': character U+0416 (character 6) cannot be represented in code page 1252\n"},
    {"unsupported code page", kSetup + "code_page = 65001\n",
     "project.toml:3:13: error: code page 65001 is not supported (874, 932, 936, 949, 950, 1250-1258)\n"},
    {"bad hot key", kSetup + "[[icons]]\nname = \"n\"\nfilename = \"f\"\nhot_key = \"Ctrl+Q+\"\n",
     "project.toml:6:11: error: bad hot key 'Ctrl+Q+': unknown modifier 'q'\n"},
    {"dword out of range", kSetup + "[[registry]]\nroot = \"HKLM\"\nsubkey = \"S\"\nvalue_type = \"dword\"\nvalue_data = 4294967296\n",
     "project.toml:7:14: error: 'value_data' must be between -2147483648 and 4294967295\n"},
    {"bad permission", kSetup + "[[dirs]]\nname = \"x\"\npermissions = [\"nobody:full\"]\n",
     "project.toml:5:15: error: bad permission 'nobody:full' (write ACCOUNT:ACCESS with ACCOUNT everyone, "
     "authenticated-users or users and ACCESS full, modify, read-exec, read or a 0x mask)\n"},
    {"empty version range warns", kSetup + "[[dirs]]\nname = \"x\"\nmin_version = { nt = \"5.0\" }\nonly_below_version = { nt = \"4.0\" }\n",
     "project.toml:6:22: warning: 'only_below_version' is not above 'min_version' on Windows NT: the entry is never installed there\n"},
    {"run-once id on a run entry warns", kSetup + "[[run]]\nfilename = \"x\"\nrun_once_id = \"id\"\n",
     "project.toml:5:15: warning: 'run_once_id' has no effect on this kind of entry\n"},
    {"unknown architecture", kSetup + "architectures_allowed = [\"x64\", \"amd64\"]\n",
     "project.toml:3:25: error: unknown architecture 'amd64' (x86, x64 or arm64)\n"},
    {"64-bit mode on x86", kSetup + "architectures_install_in_64bit_mode = [\"x86\"]\n",
     "project.toml:3:39: error: 'x86' is not a 64-bit architecture (x64 or arm64)\n"},
    {"no architecture", kSetup + "architectures_allowed = []\n",
     "project.toml:3:25: error: 'architectures_allowed' must name at least one architecture (leave it out for none)\n"},
    {"64-bit mode where not allowed warns",
     kSetup + "architectures_allowed = [\"x64\"]\narchitectures_install_in_64bit_mode = [\"x64\", \"arm64\"]\n",
     "project.toml:4:39: warning: 'arm64' is not in 'architectures_allowed'\n"},
    {"registry root and option disagree",
     kSetup + "[[registry]]\nroot = \"HKLM64\"\nsubkey = \"S\"\noptions = [\"32bit\"]\n",
     "project.toml:6:11: error: an entry is either 32-bit or 64-bit (root and options disagree)\n"},
    {"no view of HKU", kSetup + "[[registry]]\nroot = \"HKU64\"\nsubkey = \"S\"\n",
     "project.toml:4:8: error: unknown registry root 'HKU64' (HKLM, HKCU, HKCR, HKU or HKCC; HKLM32, HKLM64, HKCU32, "
     "HKCU64, HKCR32, HKCR64)\n"},
    {"sections must be arrays", kSetup + "[files]\nsource = \"x\"\n",
     "project.toml:3:1: error: 'files' must be an array of tables ([[files]])\n"},
};

// Joins the fixture, which supplies Read() and Diag, with the parameter, so each row of the table
// runs as its own test with its own fixture object.
class BadProject : public ProjectFixture, public ::testing::WithParamInterface<TBadProject> {};

TEST_P(BadProject, GivesItsDiagnostics)
{
    // The returned project is ignored; what counts is what reading it left in Diag.
    Read(GetParam().Toml);
    // Comparing the full text instead of searching it makes an extra, a missing or a reordered
    // diagnostic fail as well.
    EXPECT_EQ(Diag.Text(), GetParam().Expected);
}

// GoogleTest accepts only letters, digits and '_' in the name of a parameterised test, so the
// generator replaces the rest: "nt 5.1 warns" runs as nt_5_1_warns.
INSTANTIATE_TEST_SUITE_P(Table, BadProject, ::testing::ValuesIn(BadProjects), [](const auto& info) {
    std::string n = info.param.Name;
    // The cast below matters because std::isalnum is undefined for negative values, which a plain
    // char can have.
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
});

TEST_F(ProjectFixture, AllErrorsAreCollected)
{
    // The faults are spread over two sections, so the count of four is reached only if reading
    // goes on after the first bad value and into the next section.
    Read(kSetup + "install_mode = \"x\"\nback_color = \"y\"\n[[run]]\nwait = \"z\"\n");
    EXPECT_EQ(Diag.ErrorCount(), 4u) << Diag.Text(); // two bad values, a bad wait, a missing filename
    // Reading itself did not throw; the collected errors turn into an exception only at this call.
    EXPECT_THROW(Diag.ThrowIfErrors(), EProjectError);
}

TEST_F(ProjectFixture, UnreadableProjectIsAnIOError)
{
    // A collector of its own, because ReadProject is called directly here and not through the
    // fixture's Read().
    TDiagnostics d;
    // Without a file there is no position to report, so the failure arrives as an exception and
    // not as a diagnostic. Nothing in this test creates none.toml.
    EXPECT_THROW(ReadProject(Dir / "none.toml", d), EInOutError);
}

} // namespace
} // namespace vs
