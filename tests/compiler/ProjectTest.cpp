// Reading every section of a project, and the records and setup data made from it.
#include <cstdlib>

#include "ProjectFixture.h"
#include "compiler/Compile.h"
#include "compiler/RecordBuilder.h"
#include "compiler/Version.h"
#include "system/CRC32.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/SetupDataReader.h"
#include "setupdata/SetupDataWriter.h"
#include "script/ScriptProgram.h"
#include "system/File.h"

namespace vs {
namespace {

const char* const FullProject = R"toml(
[setup]
app_name = "Caf\u00e9"
app_version = "2.5"
app_id = "CafeApp"
app_notice = "Notice"
app_publisher = "Pub"
app_publisher_url = "http://p"
app_support_url = "http://s"
app_updates_url = "http://u"
default_dir_name = "{pf}\\Cafe"
default_group_name = "Cafe group"
slice_base_name = "cafe"
license_file = "license.txt"
uninstall_files_dir = "{app}\\uninst"
uninstall_display_name = "Cafe (remove)"
uninstall_display_icon = "{app}\\cafe.exe"
app_mutex = ["M1", "M2"]
default_user_info_name = "User"
default_user_info_org = "Org"
min_version = { windows = "4.1", nt = "5.0 sp2" }
only_below_version = { nt = "6.0" }
back_color = "#102030"
back_color2 = "white"
wizard_image_back_color = "teal"
wizard_small_image_back_color = "#FFFFFF"
password = "secret"
extra_disk_space_required = 1048576
slices_per_disk = 2
install_mode = "silent"
uninstall_log_mode = "new"
uninstaller_kind = 1
dir_exists_warning = "yes"
privileges_required = "admin"
show_language_dialog = "auto"
language_detection_method = "locale"
options = ["no-uninstallable", "disable-ready-page", "allow-cancel-during-install"]

[[languages]]
name = "english"

[[languages]]
name = "japanese"
language_name = "\u65e5\u672c\u8a9e"
code_page = 932
language_id = 0x0411
dialog_font_name = "MS UI Gothic"
dialog_font_size = 9
dialog_font_base_height = 12
title_font_size = -20

[[types]]
name = "full"
predefined = "full"

[[types]]
name = "mine"
description = "My type"
options = ["custom"]
languages = ["english"]

[[components]]
name = "main"
description = "Main"
types = ["full", "mine"]
options = ["fixed", "exclusive"]
extra_disk_space_required = 10

[[components]]
name = "main\\help"
description = "Help"

[[components]]
name = "extra"

[[tasks]]
name = "icons"
description = "Icons"
group_description = "More:"
components = ["main"]
options = ["unchecked", "checked-once"]

[[tasks]]
name = "icons\\desktop"

[[dirs]]
name = "{app}\\data"
attribs = ["hidden", "system"]
permissions = ["users:modify", "everyone:0x1F01FF"]
options = ["never-uninstall"]
tasks = ["icons"]
min_version = { windows = "0", nt = "5.01" }

[[files]]
source = "a.txt"
dest_dir = "{app}"
dest_name = "b.txt"
options = ["confirm-overwrite", "unins-remove-read-only"]
attribs = ["read-only"]

[[files]]
source = "{sys}\\x.dll"
external = true
dest_dir = "{app}"
options = ["skip-if-source-doesnt-exist"]

[[files]]
source = "sub/*.txt"
recurse_subdirs = true
dest_dir = "{app}\\sub"

[[icons]]
name = "{group}\\Cafe"
filename = "{app}\\cafe.exe"
parameters = "/x"
working_dir = "{app}"
icon_filename = "{app}\\cafe.ico"
icon_index = 2
comment = "The cafe"
show_cmd = "maximized"
close_on_exit = "no"
hot_key = "Ctrl+Alt+F5"
options = ["use-app-paths"]
languages = ["japanese"]

[[ini]]
filename = "{win}\\cafe.ini"
section = "S"
key = "K"
value = "V"
options = ["unins-delete-entry"]

[[ini]]
filename = "{win}\\cafe.ini"
section = "Empty"
options = ["unins-delete-section-if-empty"]

[[registry]]
root = "HKEY_LOCAL_MACHINE"
subkey = "Software\\Cafe"
value_name = "N"
value_type = "dword"
value_data = 258
options = ["unins-delete-key", "no-error"]
permissions = ["authenticated-users:full"]

[[registry]]
root = "hkcu"
subkey = "Software\\Cafe"
value_name = "B"
value_type = "binary"
value_data = "00 ff 10"

[[registry]]
root = "HKCR"
subkey = "Cafe"
value_name = "L"
value_type = "multi-string"
value_data = ["one", "two"]

[[install-delete]]
name = "{app}\\old"
type = "files-and-dirs"

[[uninstall-delete]]
name = "{app}\\*.log"

[[run]]
filename = "{app}\\cafe.exe"
parameters = "/first"
working_dir = "{app}"
status_msg = "Starting"
description = "Start it"
show_cmd = "minimized"
wait = "no-wait"
options = ["post-install", "unchecked", "hide-wizard"]

[[uninstall-run]]
filename = "{app}\\cleanup.exe"
run_once_id = "Clean"
wait = "until-idle"
options = ["skip-if-doesnt-exist"]
)toml";

class ProjectRead : public ProjectFixture {
protected:
    // Creates the local files that FullProject names; call it before Read. The external
    // {sys}\x.dll is left out on purpose, since it is not taken from the project folder.
    void WriteSources()
    {
        // Written in UTF-8, where the u umlaut takes two bytes; the setup data must later hold it
        // as the single byte 0xFC.
        WriteFile("license.txt", "Lizenz f\xC3\xBCr alle");
        WriteFile("a.txt", "a");
        WriteFile("sub/deeper/c.txt", "c");
    }
};

TEST_F(ProjectRead, EverySection)
{
    WriteSources();
    const TProject p = Read(FullProject);
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    // Stricter than the check above: warnings and notes leave HasErrors false but would show up in
    // the text.
    EXPECT_EQ(Diag.Text(), "");
    const TProjectHeader& h = p.Header;
    EXPECT_EQ(h.AppName, "Caf\xE9");
    // The project gives no such name; it is made from app_name, a space and app_version.
    EXPECT_EQ(h.AppVersionName, "Caf\xE9 2.5");
    EXPECT_EQ(h.AppMutex, "M1,M2");
    // The minor part is read as decimal places: "4.1" gives 10, while "5.01" further down gives 1.
    EXPECT_EQ(h.MinVersion.WinVersion, PackVersion(4, 10));
    EXPECT_EQ(h.MinVersion.NTVersion, PackVersion(5, 0));
    // The service pack's major number goes into the high byte, so sp2 is 0x0200.
    EXPECT_EQ(h.MinVersion.NTServicePack, 0x0200);
    EXPECT_EQ(h.OnlyBelowVersion.NTVersion, PackVersion(6, 0));
    // Colors are stored with red in the lowest byte, so #102030 turns into 0x302010, and teal (red
    // 0, green and blue 0x80) into 0x808000.
    EXPECT_EQ(h.BackColor, 0x302010u);
    EXPECT_EQ(h.WizardImageBackColor, 0x808000u);
    EXPECT_EQ(h.SlicesPerDisk, 2);
    // From here to the detection method, the words of the project have become the numbers stored
    // in the header, such as "silent" as 1 and "admin" as 2.
    EXPECT_EQ(h.InstallMode, 1);
    EXPECT_EQ(h.UninstallLogMode, 1);
    EXPECT_EQ(h.DirExistsWarning, 2);
    EXPECT_EQ(h.PrivilegesRequired, 2);
    EXPECT_EQ(h.ShowLanguageDialog, 2);
    EXPECT_EQ(h.LanguageDetectionMethod, 1);
    // The shift binds tighter than the &, so each line tests one bit. A "no-" prefix clears an
    // option that is on by default, and defaults that are not mentioned stay as they are.
    EXPECT_FALSE(h.Options >> 1 & 1);  // uninstallable turned off
    EXPECT_TRUE(h.Options >> 2 & 1);   // create-app-dir kept from the defaults
    EXPECT_TRUE(h.Options >> 29 & 1);  // disable-ready-page

    ASSERT_EQ(p.Languages.size(), 2u);
    const TProjectLanguage& ja = p.Languages[1];
    // The name is converted to the language's own code page, 932, and not to that of the setup:
    // three characters of two bytes each.
    EXPECT_EQ(ja.LanguageName, "\x93\xFA\x96\x7B\x8C\xEA"); // in Shift-JIS
    EXPECT_EQ(ja.LanguageID, 0x0411u);
    EXPECT_EQ(ja.TitleFontSize, -20);
    EXPECT_EQ(ja.DialogFontBaseHeight, 12);

    ASSERT_EQ(p.Types.size(), 2u);
    EXPECT_EQ(p.Types[0].Typ, 1);
    EXPECT_EQ(p.Types[1].Options, 1);
    ASSERT_EQ(p.Components.size(), 3u);
    EXPECT_EQ(p.Components[0].Types, "full,mine");
    // The tree comes from backslashes in the names: main\help makes main a parent and stands on
    // level 1 itself.
    EXPECT_TRUE(p.Components[0].HasChildren);
    EXPECT_EQ(p.Components[1].Level, 1);
    EXPECT_FALSE(p.Components[1].HasChildren);
    // Two options make two bits, 0 and 3; the round-trip test below checks the same pair by its
    // enum names.
    EXPECT_EQ(p.Components[0].Options, 0b1001);
    ASSERT_EQ(p.Tasks.size(), 2u);
    EXPECT_EQ(p.Tasks[0].Options, 0b1010);
    EXPECT_TRUE(p.Tasks[0].HasChildren);

    ASSERT_EQ(p.Dirs.size(), 1u);
    // The Windows attribute values: hidden is 0x02 and system 0x04.
    EXPECT_EQ(p.Dirs[0].Attribs, 0x06);
    // Two grants of 8 bytes, each a little-endian number for the group and then an access mask: 2
    // with 0x001301BF for users:modify, 0 with 0x001F01FF for everyone. The length is given
    // because the bytes contain zeros.
    EXPECT_EQ(p.Dirs[0].Permissions, std::string("\x02\0\0\0\xBF\x01\x13\0\0\0\0\0\xFF\x01\x1F\0", 16));
    // An entry's own "0" replaces the 4.10 it would otherwise inherit from the setup.
    EXPECT_EQ(p.Dirs[0].When.MinVersion.WinVersion, 0u);
    EXPECT_EQ(p.Dirs[0].When.MinVersion.NTVersion, PackVersion(5, 1));
    EXPECT_EQ(p.Dirs[0].When.Tasks, "icons");

    ASSERT_EQ(p.Files.size(), 3u);
    EXPECT_EQ(p.Files[0].DestFileName, "b.txt");
    EXPECT_EQ(p.Files[0].Options, (1u << 0) | (1u << 20));
    EXPECT_EQ(p.Files[0].Source, (Dir / "a.txt").lexically_normal());
    EXPECT_TRUE(p.Files[1].External);
    // An external source stays text with its constant unresolved, whereas a.txt above became a
    // path in the project folder.
    EXPECT_EQ(p.Files[1].ExternalSource, "{sys}\\x.dll");
    // A pattern can match several files, so there is no single destination name.
    EXPECT_EQ(p.Files[2].DestFileName, "");
    EXPECT_EQ(p.Files[0].When.MinVersion.NTServicePack, 0x0200); // entries inherit the setup's minimum

    ASSERT_EQ(p.Icons.size(), 1u);
    // The Windows show command for a maximized window, SW_SHOWMAXIMIZED.
    EXPECT_EQ(p.Icons[0].ShowCmd, 3);
    EXPECT_EQ(p.Icons[0].CloseOnExit, 2);
    // The low byte is the key code of F5, 0x74; the high byte combines Ctrl (0x02) and Alt (0x04).
    EXPECT_EQ(p.Icons[0].HotKey, 0x0674);
    EXPECT_EQ(p.Icons[0].IconIndex, 2);
    ASSERT_EQ(p.Ini.size(), 2u);
    // Only bit 1 comes from the options list; bit 4 is added because the entry has a value. The
    // second entry has none and keeps just its own bit 3.
    EXPECT_EQ(p.Ini[0].Options, 0b10010); // inoHasValue with a value
    EXPECT_EQ(p.Ini[1].Options, 0b01000);
    ASSERT_EQ(p.Registry.size(), 3u);
    EXPECT_EQ(p.Registry[0].RootKey, 0x80000002u);
    // 258 is 0x102, stored as four little-endian bytes.
    EXPECT_EQ(p.Registry[0].ValueData, std::string("\x02\x01\0\0", 4));
    EXPECT_EQ(p.Registry[0].Options, (1 << 3) | (1 << 8));
    EXPECT_EQ(p.Registry[1].ValueData, std::string("\0\xFF\x10", 3));
    EXPECT_EQ(p.Registry[2].Typ, 5);
    // The strings of a list are joined with the {break} constant, not with zero bytes.
    EXPECT_EQ(p.Registry[2].ValueData, "one{break}two");
    EXPECT_EQ(p.InstallDelete.at(0).DeleteType, 1);
    // This entry names no type, so it gets the default 0. Using at() makes an empty list throw
    // instead of being read out of bounds.
    EXPECT_EQ(p.UninstallDelete.at(0).DeleteType, 0);
    ASSERT_EQ(p.Run.size(), 1u);
    EXPECT_EQ(p.Run[0].Wait, 1);
    // SW_SHOWMINNOACTIVE, which minimizes the window without activating it.
    EXPECT_EQ(p.Run[0].ShowCmd, 7);
    EXPECT_EQ(p.Run[0].Options, (1 << 2) | (1 << 3) | (1 << 6));
    EXPECT_EQ(p.UninstallRun.at(0).RunOnceId, "Clean");
    EXPECT_EQ(p.UninstallRun.at(0).Wait, 2);
}

TEST_F(ProjectRead, DefaultsOfAMinimalProject)
{
    // Only the name is given: the id and the default folder are derived from it, both Windows
    // lines start at 4.0, and one English language is added.
    const TProject p = Read("[setup]\napp_name = \"A\"\n");
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    EXPECT_EQ(p.Header.AppId, "A");
    EXPECT_EQ(p.Header.DefaultDirName, "{pf}\\A");
    EXPECT_EQ(p.Header.MinVersion.WinVersion, PackVersion(4, 0));
    EXPECT_EQ(p.Header.MinVersion.NTVersion, PackVersion(4, 0));
    ASSERT_EQ(p.Languages.size(), 1u);
    EXPECT_EQ(p.Languages[0].Name, "english");
    EXPECT_EQ(p.Languages[0].CodePage, 1252u);
}

// The debugger's lines: those of the script file, or the project's own for a script written in it.
TEST_F(ProjectRead, TheScriptsDebugInformationNamesItsSourceLines)
{
    struct TCase {
        const char* Name;
        std::string Code;         // the [code] section
        std::string File;         // the debug information's file, without its folder
        std::vector<uint32_t> Lines; // of the procedure's begin and its two statements
    };
    WriteFile("setup.pas", "procedure X;\nvar I: Integer;\nbegin\n  I := 1;\n  I := 2;\nend;\n");
    const TCase cases[] = {
        {"file", "file = \"setup.pas\"", "setup.pas", {3, 4, 5}},
        // The string starts on the line after its quotes (line 4): line 5 of the project is its first.
        {"multi-line source", "source = \'\'\'\nprocedure X;\nvar I: Integer;\nbegin\n  I := 1;\n  I := 2;\nend;\n\'\'\'", "project.toml", {7, 8, 9}},
        {"one-line source", "source = \"procedure X; var I: Integer; begin I := 1; I := 2; end;\"", "project.toml", {4, 4, 4}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TProject p = Read("[setup]\napp_name = \"A\"\n[code]\n" + c.Code + "\n");
        ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
        const script::TDebugInfo d = script::ReadDebugInfo(p.Header.ScriptDebugInfo);
        EXPECT_EQ(std::filesystem::path(d.File).filename().string(), c.File);
        ASSERT_EQ(d.Procs.size(), 1u);
        std::vector<uint32_t> lines;
        for (const auto& l : d.Procs[0].Lines) lines.push_back(l.Line);
        EXPECT_EQ(lines, c.Lines);
    }
}

TEST_F(ProjectRead, RecordsRoundTripThroughTheSetupData)
{
    WriteSources();
    const TProject p = Read(FullProject);
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    const TSetupData d = BuildSetupRecords(p);
    const TSetupHeader& h = d.Header;
    EXPECT_EQ(h.LicenseText, "Lizenz f\xFCr alle");
    EXPECT_TRUE(h.Options[hoPassword]);
    // The record carries the CRC-32 of the six password bytes, with hoPassword set beside it.
    EXPECT_EQ(h.PasswordHash, CRC32Of("secret", 6));
    EXPECT_FALSE(h.Options[hoUninstallable]);
    EXPECT_EQ(h.NumLanguageEntries, 2);
    EXPECT_EQ(h.NumRegistryEntries, 3);
    EXPECT_EQ(h.NumFileEntries, 0); // file entries come with the file data
    EXPECT_TRUE(h.LeadBytes.Empty()); // the setup's texts are in 1252
    // No messages_file is given for this language, so it gets the complete English image.
    EXPECT_EQ(d.Entries.Languages[0].MessagesData, EnglishMessagesFile());
    EXPECT_EQ(d.Entries.Components[0].Options, (TComponentOptions{coFixed, coExclusive}));
    EXPECT_EQ(d.Entries.Types[0].Size, 0u);

    // Written to memory and read back. The id stands at the front and is read first from the same
    // file object, which ReadSetupData then continues with.
    const std::vector<uint8_t> bytes = WriteSetupData(d);
    TMemoryFile f(bytes);
    ASSERT_TRUE(ReadSetupDataId(f));
    TSetupData back;
    ReadSetupData(f, back);
    EXPECT_EQ(back.Header, d.Header);
    EXPECT_EQ(back.Entries, d.Entries);
}

// The architectures go into the header's text, a registry root's view into the entry's options.
TEST_F(ProjectRead, ArchitecturesAndRegistryViews)
{
    const TProject p = Read(R"([setup]
app_name = "A"
architectures_allowed = ["arm64", "x64"]
architectures_install_in_64bit_mode = ["x64"]
[[registry]]
root = "HKLM64"
subkey = "S"
[[registry]]
root = "hkcu32"
subkey = "S"
[[registry]]
root = "HKLM"
subkey = "S"
options = ["64bit"]
)");
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    EXPECT_EQ(p.Header.Architectures, "x64 arm64;x64");
    ASSERT_EQ(p.Registry.size(), 3u);
    EXPECT_EQ(p.Registry[0].RootKey, 0x80000002u);
    EXPECT_EQ(p.Registry[0].Options, 1u << 11);
    EXPECT_EQ(p.Registry[1].RootKey, 0x80000001u);
    EXPECT_EQ(p.Registry[1].Options, 1u << 10);
    EXPECT_EQ(p.Registry[2].Options, 1u << 11);
    EXPECT_EQ(Read("[setup]\napp_name = \"A\"\n").Header.Architectures, "");
}

TEST_F(ProjectRead, JapaneseSetupCarriesItsLeadBytes)
{
    const TProject p = Read("[setup]\napp_name = \"\u30a2\u30d7\u30ea\"\ncode_page = 932\n");
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    const TSetupData d = BuildSetupRecords(p);
    // Three characters of two bytes, each with the lead byte 0x83.
    EXPECT_EQ(d.Header.AppName, "\x83\x41\x83\x76\x83\x8A");
    // In code page 932 lead bytes run from 0x81 to 0x9F and from 0xE0 to 0xFC; 0xA0 lies in the
    // gap, so a set that was one range too wide would fail.
    EXPECT_TRUE(d.Header.LeadBytes.Contains(0x81));
    EXPECT_FALSE(d.Header.LeadBytes.Contains(0xA0));
}

TEST_F(ProjectRead, CompileWritesSetupDataForAProjectWithoutFiles)
{
    // This call is for writing project.toml and checking it; its result is dropped, and the
    // project is read again below with the default name for diagnostics.
    Read("[setup]\napp_name = \"A\"\n[[registry]]\nroot = \"HKCU\"\nsubkey = \"Software\\\\A\"\n");
    ASSERT_FALSE(Diag.HasErrors()) << Diag.Text();
    const TProject p = ReadProject(Dir / "project.toml", Diag);
    TCompileOptions o;
    o.OutDir = Dir / "out";
    CompileSetup(p, o);
    // No temporary file may be left beside the finished SETUP.0.
    EXPECT_FALSE(std::filesystem::exists(Dir / "out" / "SETUP.0.tmp"));
    auto f = OpenFile((Dir / "out" / "SETUP.0").string(), TFileMode::OpenRead);
    ASSERT_TRUE(ReadSetupDataId(*f));
    TSetupData back;
    ReadSetupData(*f, back);
    EXPECT_EQ(back.Header.AppName, "A");
    ASSERT_EQ(back.Entries.Registry.size(), 1u);
    EXPECT_EQ(back.Entries.Registry[0].Subkey, "Software\\A");
}

TEST_F(ProjectRead, TheExampleProjectIsAccepted)
{
    // A separate collector, as this project comes from the source tree and not from Dir. The
    // counts below must follow changes to the example.
    TDiagnostics d;
    const std::filesystem::path example = std::filesystem::path(VS_SOURCE_DIR) / "examples" / "hello" / "project.toml";
    const TProject p = ReadProject(example, d);
    EXPECT_EQ(d.Text(), "");
    EXPECT_EQ(p.Components.size(), 2u);
    EXPECT_EQ(p.Tasks.size(), 1u);
    EXPECT_EQ(p.Files.size(), 3u);
}

// A mistake is told once, in the words that help mend it.
TEST_F(ProjectRead, MistakesAreToldOnceWithAHint)
{
    Read("[setup]\napp_name = \"A\"\ndefault_dir_name = \"{pf}\\Roll\"\n");
    EXPECT_NE(Diag.Text().find("project.toml:3:"), std::string::npos) << Diag.Text();
    EXPECT_NE(Diag.Text().find("unknown escape sequence '\\R' (write \\\\ for a backslash, or use a '...' literal string)"),
              std::string::npos)
        << Diag.Text();

    Read(R"([setup]
app_name = "A"
default_dir_name = "{pf}\\A"
[[registry]]
root = "HKCU"
subkey = "S"
value_type = "strin"
value_name = "x"
value_data = "y"
)");
    EXPECT_EQ(Diag.Items().size(), 1u) << Diag.Text();
    EXPECT_NE(Diag.Text().find("project.toml:7:14: error: unknown value 'strin' for 'value_type'"), std::string::npos)
        << Diag.Text();
}

} // namespace
} // namespace vs
