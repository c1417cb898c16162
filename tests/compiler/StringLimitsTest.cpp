// Texts longer than setup can take are refused at their key, with the limit and its reason; what
// several keys make together is refused when the setup data is built.
#include "ProjectFixture.h"
#include "compiler/Compile.h"

namespace vs {
namespace {

using StringLimits = ProjectFixture;

const std::string BaseSetup = "[setup]\napp_name = 'A'\noptions = ['no-uninstallable']\n";

std::string Text(size_t n, char c = 'x') { return std::string(n, c); }

TEST_F(StringLimits, KeysBeyondTheirLimitAreRefusedWithTheLimit)
{
    struct TCase {
        std::string Toml;
        std::string Expected; // the whole diagnostic, or its start up to the limit's reason
    };
    const std::vector<TCase> cases = {
        {"[setup]\napp_name = '" + Text(128) + "'\n",
         "project.toml:2:12: error: 'app_name' of [setup] is 128 bytes, more than the limit of 127 (the uninstall "
         "log keeps 127 characters of it)"},
        {BaseSetup + "app_id = '" + Text(128) + "'\n", "project.toml:4:10: error: 'app_id' of [setup] is 128 bytes, "
                                                   "more than the limit of 127"},
        {BaseSetup + "default_dir_name = '{pf}\\" + Text(244) + "'\n",
         "project.toml:4:20: error: 'default_dir_name' of [setup] is 249 bytes, more than the limit of 248 (MAX_PATH "
         "less room for an 8.3 file name"},
        {BaseSetup + "uninstall_files_dir = '{app}\\" + Text(241) + "'\n",
         "project.toml:4:23: error: 'uninstall_files_dir' of [setup] is 247 bytes, more than the limit of 246 (room "
         "for \"\\unins000.exe\""},
        {BaseSetup + "app_publisher = '" + Text(65537) + "'\n",
         "project.toml:4:17: error: 'app_publisher' of [setup] is 65537 bytes, more than the limit of 65536 (64 KiB"},
        {BaseSetup + "[[languages]]\nname = 'en'\ndialog_font_name = '" + Text(32) + "'\n",
         "project.toml:6:20: error: 'dialog_font_name' of [[languages]] entry is 32 bytes, more than the limit of 31 "
         "(LF_FACESIZE"},
        {BaseSetup + "[[dirs]]\nname = 'C:\\" + Text(246) + "'\n",
         "project.toml:5:8: error: 'name' of [[dirs]] entry is 249 bytes, more than the limit of 248"},
        {BaseSetup + "[[files]]\nsource = 'a.txt'\ndest_dir = '{app}\\" + Text(254) + "'\n",
         "project.toml:6:12: error: 'dest_dir' of [[files]] entry is 260 bytes, more than the limit of 259 "
         "(MAX_PATH, 259 characters)"},
        {BaseSetup + "[[icons]]\nname = '{group}\\" + Text(248) + "'\nfilename = '{app}\\a.exe'\n",
         "project.toml:5:8: error: 'name' of [[icons]] entry is 256 bytes, more than the limit of 255 (room for "
         "\".lnk\""},
        {BaseSetup + "[[registry]]\nroot = 'HKCU'\nsubkey = 'Software\\" + Text(256) + "\\Sub'\n",
         "project.toml:6:10: error: 'subkey' of [[registry]] entry is 256 bytes in one key name, more than the limit "
         "of 255 (the registry's 255 characters for each key name)"},
        {BaseSetup + "[[registry]]\nroot = 'HKCU'\nsubkey = 'Software'\nvalue_name = '" + Text(256) + "'\n",
         "project.toml:7:14: error: 'value_name' of [[registry]] entry is 256 bytes, more than the limit of 255"},
        {BaseSetup + "[[run]]\nfilename = '{app}\\" + Text(255) + "'\n",
         "project.toml:5:12: error: 'filename' of [[run]] entry is 261 bytes, more than the limit of 259"},
    };
    WriteFile("a.txt", "a");
    for (const TCase& c : cases) {
        Read(c.Toml);
        EXPECT_EQ(Diag.ErrorCount(), 1u) << Diag.Text();
        EXPECT_EQ(Diag.Text().rfind(c.Expected, 0), 0u) << Diag.Text() << "\nexpected: " << c.Expected;
    }
}

TEST_F(StringLimits, TextsAtTheirLimitAndLongTextsAreAccepted)
{
    std::string steps = "Software";
    for (int i = 0; i < 40; ++i)
        steps += "\\" + Text(255);
    WriteFile("license.txt", Text(300000, 'l'));
    // Counted as stored: 127 characters of two UTF-8 bytes each are 127 bytes in code page 1252.
    std::string e127;
    for (int i = 0; i < 127; ++i)
        e127 += "\xC3\xA9";
    Read("[setup]\napp_name = '" + e127 + "'\nlicense_file = 'license.txt'\ndefault_dir_name = 'C:\\" + Text(245) +
         "'\n[[registry]]\nroot = 'HKCU'\nsubkey = '" + steps + "'\n");
    EXPECT_FALSE(Diag.HasErrors()) << Diag.Text();
}

TEST_F(StringLimits, ATextMadeOfTwoKeysIsRefusedWhenTheSetupIsBuilt)
{
    WriteFile("a.txt", "a");
    const TProject p = Read(BaseSetup + "[[files]]\nsource = 'a.txt'\ndest_dir = 'C:\\" + Text(197) + "'\ndest_name = '" +
                            Text(100) + "'\n");
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    TCompileOptions o;
    o.OutDir = Dir / "out";
    try {
        CompileSetup(p, o);
        ADD_FAILURE() << "compiled";
    } catch (const EProjectError& e) {
        EXPECT_EQ(e.Message, "the setup data would be refused: file entry 0: DestName is 301 bytes, more than the "
                             "limit of 259 (MAX_PATH, 259 characters)");
    }
    EXPECT_FALSE(std::filesystem::exists(Dir / "out" / "SETUP.0"));
}

} // namespace
} // namespace vs
