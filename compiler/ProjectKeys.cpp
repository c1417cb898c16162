#include "compiler/ProjectKeys.h"

#include <algorithm>
#include <stdexcept>

namespace vs {

namespace {

using K = TKeyKind;
constexpr bool Req = true, Opt = false;

// The keys every entry that is installed or not by the user's choices has.
std::vector<TKeyDoc> Conditions()
{
    return {
        {"components", K::List, Opt, "", "Installed only when one of these components is selected.", R"(["main"])"},
        {"tasks", K::List, Opt, "", "Installed only when one of these tasks is selected.", R"(["desktopicon"])"},
        {"languages", K::List, Opt, "", "Installed only when setup runs in one of these languages.", R"(["german"])"},
        {"check", K::String, Opt, "",
         "A Boolean function of the setup's script, optionally with one parameter; the entry is installed only "
         "when it returns True.",
         R"("IsUpgrade")"},
        {"min_version", K::Version, Opt, "the setup's min_version",
         "Lowest Windows versions the entry is installed on; a version \"0\" leaves that family out.",
         R"({ windows = "4.1", nt = "5.0" })"},
        {"only_below_version", K::Version, Opt, "no upper limit",
         "Windows versions from which on the entry is not installed.", R"({ nt = "6.0" })"},
    };
}

std::vector<TKeyDoc> Join(std::vector<TKeyDoc> a, const std::vector<TKeyDoc>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The keys deciding whether setup types, components and tasks are offered, then their options.
std::vector<TKeyDoc> Offered(std::span<const TNamedValue> options, std::string_view optionsExample)
{
    return {
        {"languages", K::List, Opt, "", "Offered only in these languages.", R"(["english"])"},
        {"check", K::String, Opt, "", "Offered only when this script function returns True.", R"("IsServer")"},
        {"min_version", K::Version, Opt, "the setup's min_version", "Lowest Windows versions it is offered on.",
         R"({ nt = "5.0" })"},
        {"only_below_version", K::Version, Opt, "no upper limit", "Windows versions from which on it is not offered.",
         R"({ nt = "6.0" })"},
        {"options", K::Options, Opt, "", "Its switches.", optionsExample, options},
    };
}

std::vector<TSectionDoc> BuildSections()
{
    std::vector<TSectionDoc> s;
    s.push_back({"setup", "[setup]", "[setup]",
                 "The setup itself: the application's names and versions, the wizard's pages and looks, how files "
                 "are stored and what is registered for uninstalling. Required.",
                 {
                     {"app_name", K::String, Req, "", "The application's name: window captions and texts of the wizard.",
                      R"("My Program")"},
                     {"app_version", K::String, Opt, "",
                      "The application's version: the \"DisplayVersion\" of the uninstall registration.", R"("1.5")"},
                     {"app_version_name", K::String, Opt, "app_name and app_version",
                      "Name with version, shown in the software list when uninstall_display_name is empty.",
                      R"("My Program 1.5")"},
                     {"app_id", K::String, Opt, "app_name",
                      "Identifies the application across versions, and which earlier installation an update "
                      "continues: the uninstall key is Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                      "<app_id>_vs1 (under HKLM for an administrator, else HKCU). Keep it when the name changes. "
                      "Each installation writes that key anew, so add values of your own from the script's "
                      "RegisterPreviousData event (SetPreviousData with its key); they go with the key on "
                      "uninstall.",
                      R"("MyProgram")"},
                     {"app_notice", K::String, Opt, "", "A notice line at the bottom of the background window.",
                      R"("Copyright (C) 2026 Example Ltd.")"},
                     {"app_publisher", K::String, Opt, "", "The publisher in the software list (\"Publisher\").",
                      R"("Example Ltd.")"},
                     {"app_publisher_url", K::String, Opt, "", "The publisher's web site (\"URLInfoAbout\").",
                      R"("https://example.org")"},
                     {"app_support_url", K::String, Opt, "", "Where users get help (\"HelpLink\").",
                      R"("https://example.org/support")"},
                     {"app_updates_url", K::String, Opt, "", "Where updates are (\"URLUpdateInfo\").",
                      R"("https://example.org/updates")"},
                     {"app_mutex", K::List, Opt, "",
                      "Mutexes the running application holds: setup asks the user to close it while one exists.",
                      R"(["MyProgramMutex"])"},
                     {"default_dir_name", K::String, Opt, "{pf}\\app_name",
                      "The application folder proposed on the folder page, with constants.", R"("{pf}\\My Program")"},
                     {"default_group_name", K::String, Opt, "app_name",
                      "The Start menu folder proposed on its page ({group}).", R"("My Program")"},
                     {"slice_base_name", K::String, Opt, "setup",
                      "The name the data slice files start with: setup-1.bin, setup-2.bin...", R"("myprog")"},
                     {"uninstall_files_dir", K::String, Opt, "{app}",
                      "The folder for the uninstaller and its log, with constants.", R"("{app}\\uninstall")"},
                     {"uninstall_display_name", K::String, Opt, "app_version_name",
                      "The name in the software list (\"DisplayName\").", R"("My Program")"},
                     {"uninstall_display_icon", K::String, Opt, "",
                      "The icon in the software list (\"DisplayIcon\"), with constants; by default the "
                      "uninstaller's.",
                      R"("{app}\\myprog.exe")"},
                     {"default_user_info_name", K::String, Opt, "{sysuserinfoname}",
                      "The user name proposed on the user information page.", R"("{sysuserinfoname}")"},
                     {"default_user_info_org", K::String, Opt, "{sysuserinfoorg}",
                      "The organisation proposed on the user information page.", R"("Example Ltd.")"},
                     {"code_page", K::Integer, Opt, "1252",
                      "The ANSI code page of the setup's texts (874, 932, 936, 949, 950, 1250-1258).", "1252"},
                     {"license_file", K::File, Opt, "",
                      "A text or RTF file shown on the license page, which the user must accept; languages may have "
                      "their own.",
                      R"("LICENSE.txt")"},
                     {"info_before_file", K::File, Opt, "", "A text or RTF file shown before the folder page.",
                      R"("README.txt")"},
                     {"info_after_file", K::File, Opt, "", "A text or RTF file shown after installing.",
                      R"("WHATSNEW.txt")"},
                     {"wizard_image_file", K::File, Opt, "our picture, in wizard_image_back_color",
                      "A Windows bitmap for the welcome and finished pages, centred in a 164x313 box; \"\" for "
                      "the colour only.",
                      R"("wizard.bmp")"},
                     {"wizard_small_image_file", K::File, Opt, "our picture, in wizard_image_back_color",
                      "A Windows bitmap for the top right of the other pages, centred in a 55x55 box; \"\" for "
                      "the colour only.",
                      R"("small.bmp")"},
                     {"compiled_code_file", K::File, Opt, "",
                      "An already compiled script to store instead of a [code] section.", R"("setup.vsx")"},
                     {"min_version", K::Version, Opt, R"({ windows = "4.0", nt = "4.0" })",
                      "Lowest Windows versions the setup runs on; \"0\" for a family it does not run on.",
                      R"({ windows = "4.1", nt = "5.0 sp2" })"},
                     {"only_below_version", K::Version, Opt, "no upper limit",
                      "Windows versions from which on the setup refuses to run.", R"({ nt = "6.0" })"},
                     {"back_color", K::Colour, Opt, "blue", "Top (or left) colour of the background window.",
                      R"("navy")"},
                     {"back_color2", K::Colour, Opt, "black", "Bottom (or right) colour of the background window.",
                      R"("#000000")"},
                     {"wizard_image_back_color", K::Colour, Opt, "#56677A (slate)",
                      "Colour around the large wizard image, and the colour our pictures are drawn in.", R"("teal")"},
                     {"wizard_small_image_back_color", K::Colour, Opt, "white",
                      "Colour around the small wizard image.", R"("white")"},
                     {"password", K::String, Opt, "",
                      "Setup asks for this password before installing; only its checksum is stored, so it protects "
                      "against casual use only.",
                      R"("secret")"},
                     {"extra_disk_space_required", K::Integer, Opt, "0",
                      "Bytes added to the disk space the installation needs.", "1048576"},
                     {"slices_per_disk", K::Integer, Opt, "1", "Slice files on one disk (1 to 26).", "2"},
                     {"install_mode", K::Enum, Opt, "normal",
                      "How much setup shows; /SILENT and /VERYSILENT on the command line may raise it.",
                      R"("silent")", names::InstallMode},
                     {"uninstall_log_mode", K::Enum, Opt, "append",
                      "What an installation does with the uninstall log of an earlier one.", R"("new")",
                      names::UninstallLogMode},
                     {"uninstaller_kind", K::Integer, Opt, "0",
                      "0 or 1: 1 marks the uninstall log for a different kind of uninstaller.", "0"},
                     {"dir_exists_warning", K::Enum, Opt, "auto",
                      "Whether the folder page warns that the chosen folder exists.", R"("no")",
                      names::DirExistsWarning},
                     {"privileges_required", K::Enum, Opt, "none", "Who may run the setup (on Windows NT).",
                      R"("admin")", names::PrivilegesRequired},
                     {"architectures_allowed", K::List, Opt, "any",
                      "The processor architectures setup runs on: \"x86\", \"x64\", \"arm64\". On any other "
                      "it says so and ends with exit code 1.",
                      R"(["x64", "arm64"])"},
                     {"architectures_install_in_64bit_mode", K::List, Opt, "none",
                      "The 64-bit architectures (\"x64\", \"arm64\") on which setup installs in 64-bit mode: {pf}, "
                      "{cf} and {sys} are the 64-bit folders, and registry, files, INI and run entries use the "
                      "64-bit view of the registry and of the file system unless their 32bit flag says otherwise.",
                      R"(["x64"])"},
                     {"show_language_dialog", K::Enum, Opt, "yes",
                      "Whether setup asks for the language at its start.", R"("auto")", names::ShowLanguageDialog},
                     {"language_detection_method", K::Enum, Opt, "ui-language",
                      "How setup picks the language that the dialog proposes.", R"("locale")",
                      names::LanguageDetectionMethod},
                     {"compression", K::String, Opt, "zlib/9",
                      "How file data is compressed: \"zlib\" or \"bzip2\", optionally with a level 1 to 9 "
                      "(\"bzip2/9\"). The command line may override it.",
                      R"("bzip2")"},
                     {"chunks", K::String, Opt, "solid",
                      "\"solid\" compresses the files into one stream (smaller), \"per-file\" each file on its "
                      "own (faster to reach single files).",
                      R"("per-file")"},
                     {"slice_size", K::Integer, Opt, "no slicing",
                      "Most bytes of one data slice file (at least 1024): spans the data over slices, and with "
                      "slices_per_disk over disks.",
                      "1457664"},
                     {"single_file", K::Boolean, Opt, "false",
                      "Builds one program holding the loader, the setup and all data (like --single-file).", "true"},
                     {"output_base_name", K::String, Opt, "setup",
                      "The name of the setup program without \".exe\".", R"("MyProgramSetup")"},
                     {"options", K::Options, Opt, "the options marked \"on by default\"",
                      "Switches for the wizard's pages and the installation; \"no-NAME\" turns a default off.",
                      R"(["allow-no-icons", "no-uninstallable"])", names::HeaderOptions},
                 }});
    s.push_back({"", "version table", "a version table",
                 "The value of min_version and only_below_version: a Windows 9x and a Windows NT version, such as "
                 "\"4.1\" (Windows 98), \"4.0.950\", \"5.01 sp2\" (Windows XP with service pack 2). A family left out "
                 "keeps its default.",
                 {
                     {"windows", K::String, Opt, "the default's", "The Windows 9x version; \"0\": not on Windows 9x.",
                      R"("4.1")"},
                     {"nt", K::String, Opt, "the default's",
                      "The Windows NT version, optionally with a service pack; \"0\": not on Windows NT.",
                      R"("5.0 sp2")"},
                 },
                 false});
    s.push_back({"defines", "[defines]", "[defines]",
                 "Names for texts used in several places: {#Name} stands for the text in every string of the "
                 "project and in the script's source. vsc -D Name=Text on the command line wins over the table; "
                 "a name that is not defined is an error.",
                 {
                     {"AppVersion", K::String, Opt, "",
                      "Any name you choose (letters, digits, underscores), with the text it stands for.",
                      R"("2.5.0")"},
                 }});
    s.push_back({"code", "[code]", "[code]",
                 "The setup's Pascal script (see scripting.md): from a file beside the project or written here. One "
                 "of the two keys is required.",
                 {
                     {"file", K::File, Opt, "", "The script file.", R"("setup.pas")"},
                     {"source", K::String, Opt, "", "The script itself.",
                      R"('''function InitializeSetup(): Boolean; begin Result := True; end;''')"},
                 }});
    s.push_back({"languages", "[[languages]]", "[[languages]] entry",
                 "The languages the setup speaks; without any it speaks English. With several, setup asks the user "
                 "(see show_language_dialog).",
                 {
                     {"name", K::String, Req, "",
                      "The internal name, matched by /LANG= and by the entries' languages lists.", R"("german")"},
                     {"language_name", K::String, Opt, "name", "The name shown in the language dialog.",
                      R"("Deutsch")"},
                     {"code_page", K::Integer, Opt, "1252", "The ANSI code page of this language's texts.", "1252"},
                     {"language_id", K::Integer, Opt, "1033 (0x0409)",
                      "The Windows language identifier, for choosing the language by the system's.", "0x0407"},
                     {"messages_file", K::File, Opt, "the built-in English",
                      "The language's messages: a messages source (TOML of message names and texts; those left out "
                      "stay English) or a compiled messages file.",
                      R"("german.toml")"},
                     {"license_file", K::File, Opt, "the setup's license_file", "The license in this language.",
                      R"("LICENSE.de.txt")"},
                     {"info_before_file", K::File, Opt, "the setup's info_before_file",
                      "The text shown before the folder page, in this language.", R"("README.de.txt")"},
                     {"info_after_file", K::File, Opt, "the setup's info_after_file",
                      "The text shown after installing, in this language.", R"("WHATSNEW.de.txt")"},
                     {"dialog_font_name", K::String, Opt, "MS Sans Serif", "The font of the dialogs.",
                      R"("Tahoma")"},
                     {"dialog_font_size", K::Integer, Opt, "8",
                      "Its size: points, or pixels when negative (not 0).", "8"},
                     {"dialog_font_base_height", K::Integer, Opt, "13",
                      "The text height in pixels the dialogs are laid out for; they are scaled from it.", "13"},
                     {"title_font_name", K::String, Opt, "Arial", "The font of the background window's title.",
                      R"("Arial")"},
                     {"title_font_size", K::Integer, Opt, "29", "Its size.", "29"},
                     {"welcome_font_name", K::String, Opt, "Verdana", "The font of the welcome page's heading.",
                      R"("Verdana")"},
                     {"welcome_font_size", K::Integer, Opt, "12", "Its size.", "12"},
                     {"notice_font_name", K::String, Opt, "Arial", "The font of the background window's notice.",
                      R"("Arial")"},
                     {"notice_font_size", K::Integer, Opt, "8", "Its size.", "8"},
                 }});
    s.push_back({"types", "[[types]]", "[[types]] entry",
                 "Setup types offered on the components page; each selects the components that name it.",
                 Join({
                     {"name", K::String, Req, "", "The internal name (letters, digits, '_').", R"("full")"},
                     {"description", K::String, Opt, "", "The text in the list of types.", R"("Full installation")"},
                     {"predefined", K::Enum, Opt, "",
                      "One of the standard types, described in the user's language.", R"("compact")",
                      names::TypePredefined},
                      },
                      Offered(names::TypeOptions, R"(["custom"])"))});
    s.push_back({"components", "[[components]]", "[[components]] entry",
                 "Parts of the application the user may choose; \"parent\\\\child\" names make a tree, each entry "
                 "after its parent.",
                 Join({
                     {"name", K::String, Req, "", "The internal name, with '\\' between levels.", R"("help\\german")"},
                     {"description", K::String, Opt, "", "The text in the components list.", R"("Help files")"},
                     {"types", K::List, Opt, "", "The setup types that include it.", R"(["full", "custom"])"},
                     {"extra_disk_space_required", K::Integer, Opt, "0",
                      "Bytes added to the disk space needed when it is selected.", "1048576"},
                      },
                      Offered(names::ComponentOptions, R"(["fixed"])"))});
    s.push_back({"tasks", "[[tasks]]", "[[tasks]] entry",
                 "Check boxes on the tasks page (extra icons, associations...); entries name them in their tasks "
                 "list.",
                 Join({
                     {"name", K::String, Req, "", "The internal name, with '\\' between levels.",
                      R"("desktopicon")"},
                     {"description", K::String, Opt, "", "The check box's text ('&' marks the access key).",
                      R"("Create a &desktop icon")"},
                     {"group_description", K::String, Opt, "", "A heading above this task and those after it.",
                      R"("Additional icons:")"},
                     {"components", K::List, Opt, "", "Offered only when one of these components is selected.",
                      R"(["main"])"},
                      },
                      Offered(names::TaskOptions, R"(["unchecked"])"))});
    s.push_back({"dirs", "[[dirs]]", "[[dirs]] entry",
                 "Folders to create (those of installed files are created anyway); removed by the uninstaller when "
                 "empty.",
                 Join({{"name", K::String, Req, "", "The folder, with constants.", R"("{app}\\data")"}},
                      Join(Conditions(),
                           {
                               {"attribs", K::Mask, Opt, "", "Attributes set on the folder.", R"(["hidden"])",
                                names::Attributes},
                               {"permissions", K::List, Opt, "",
                                "Rights granted on the folder: ACCOUNT:ACCESS with ACCOUNT everyone, "
                                "authenticated-users or users and ACCESS full, modify, read-exec, read or a 0x mask.",
                                R"(["users:modify"])"},
                               {"options", K::Options, Opt, "", "Switches of the folder.", R"(["never-uninstall"])",
                                names::DirOptions},
                           }))});
    s.push_back({"files", "[[files]]", "[[files]] entry",
                 "Files to install, from the project's folder (stored in the setup) or, with external, from the "
                 "target machine.",
                 Join({
                          {"source", K::String, Req, "",
                           "The file, relative to the project; wildcards (* and ?) take every match. With external: "
                           "a path on the target machine, with constants.",
                           R"("bin/*.dll")"},
                          {"dest_dir", K::String, Req, "", "The destination folder, with constants.",
                           R"("{app}\\bin")"},
                          {"dest_name", K::String, Opt, "the source's name",
                           "Another name for the installed file (not with wildcards).", R"("readme.txt")"},
                          {"external", K::Boolean, Opt, "false",
                           "The source is not stored in the setup but copied on the target machine.", "true"},
                          {"recurse_subdirs", K::Boolean, Opt, "false",
                           "A wildcard source matches in the subfolders too, which are recreated below dest_dir.",
                           "true"},
                          {"font_install", K::String, Opt, "",
                           "Registers the file as a font of this name (dest_dir \"{fonts}\").",
                           "\"Example Sans (TrueType)\""},
                      },
                      Join(Conditions(),
                           {
                               {"attribs", K::Mask, Opt, "", "Attributes set on the installed file.",
                                R"(["read-only"])", names::Attributes},
                               {"options", K::Options, Opt, "",
                                "How the file replaces an existing one, is registered and is uninstalled.",
                                R"(["ignore-version", "restart-replace"])", names::FileOptions},
                           }))});
    s.push_back({"icons", "[[icons]]", "[[icons]] entry",
                 "Shortcuts in the Start menu, on the desktop or anywhere.",
                 Join({
                          {"name", K::String, Req, "", "The shortcut's path without \".lnk\", with constants.",
                           R"("{group}\\My Program")"},
                          {"filename", K::String, Req, "", "Its target, with constants.", R"("{app}\\myprog.exe")"},
                          {"parameters", K::String, Opt, "", "The target's command line.", R"("/safe")"},
                          {"working_dir", K::String, Opt, "", "The folder it starts in.", R"("{app}")"},
                          {"icon_filename", K::String, Opt, "the target", "The file holding the icon.",
                           R"("{app}\\myprog.ico")"},
                          {"icon_index", K::Integer, Opt, "0", "Which icon of that file.", "1"},
                          {"comment", K::String, Opt, "", "The shortcut's description (its tool tip).",
                           R"("Starts My Program")"},
                          {"show_cmd", K::Enum, Opt, "normal", "How the target's window starts.", R"("maximized")",
                           names::ShowCmd},
                          {"close_on_exit", K::Enum, Opt, "default", "For an MS-DOS program: its window's ending.",
                           R"("yes")", names::CloseOnExit},
                          {"hot_key", K::String, Opt, "",
                           "A key that starts it: Ctrl, Alt and/or Shift with a letter, digit or F1 to F24.",
                           R"("ctrl+alt+P")"},
                      },
                      Join(Conditions(), {{"options", K::Options, Opt, "", "Switches of the shortcut.",
                                           R"(["create-only-if-file-exists"])", names::IconOptions}}))});
    s.push_back({"ini", "[[ini]]", "[[ini]] entry", "Values to write into INI files.",
                 Join({
                          {"filename", K::String, Req, "", "The INI file, with constants.", R"("{app}\\myprog.ini")"},
                          {"section", K::String, Req, "", "The section.", R"("Settings")"},
                          {"key", K::String, Opt, "",
                           "The key to write; without one the entry only names the section (for its options).",
                           R"("Language")"},
                          {"value", K::String, Opt, "", "The value, with constants; needs key.", R"("{language}")"},
                      },
                      Join(Conditions(), {{"options", K::Options, Opt, "", "When it is written and uninstalled.",
                                           R"(["unins-delete-entry"])", names::IniOptions}}))});
    s.push_back({"registry", "[[registry]]", "[[registry]] entry",
                 "Registry keys and values to create, change or delete.",
                 Join({
                          {"root", K::String, Req, "",
                           "The root key: HKLM, HKCU, HKCR, HKU or HKCC (or the full names); HKLM32, HKLM64, "
                           "HKCU32, HKCU64, HKCR32 and HKCR64 choose the 32-bit or 64-bit view of the registry on "
                           "64-bit Windows (without a number: the 64-bit view in 64-bit mode, else the 32-bit one).",
                           R"("HKLM64")"},
                          {"subkey", K::String, Req, "", "The key below the root, with constants.",
                           R"("Software\\Example\\My Program")"},
                          {"value_name", K::String, Opt, "the key's default value", "The value to write.",
                           R"("InstallDir")"},
                          {"value_type", K::Enum, Opt, "none", "The value's type.", R"("string")",
                           names::RegistryType},
                          {"value_data", K::Any, Opt, "",
                           "The data: a string (with constants) for string and expand-string, an integer for dword, "
                           "hex bytes for binary, an array of strings for multi-string.",
                           R"("{app}")"},
                      },
                      Join(Conditions(),
                           {
                               {"permissions", K::List, Opt, "",
                                "Rights granted on the key, ACCOUNT:ACCESS as for [[dirs]].", R"(["users:full"])"},
                               {"options", K::Options, Opt, "", "When it is written and uninstalled.",
                                R"(["unins-delete-key"])", names::RegistryOptions},
                           }))});
    const auto deleteKeys = [] {
        return Join({{"name", K::String, Req, "", "A file or folder, with constants and wildcards.",
                      R"("{app}\\*.log")"},
                     {"type", K::Enum, Opt, "files", "What the name matches.", R"("files-and-dirs")",
                      names::DeleteType}},
                    Conditions());
    };
    s.push_back({"install-delete", "[[install-delete]]", "deletion entry",
                 "Files and folders deleted before the files are installed (what an older version left).",
                 deleteKeys()});
    s.push_back({"uninstall-delete", "[[uninstall-delete]]", "deletion entry",
                 "Files and folders the uninstaller deletes besides what the installation made (what the "
                 "application created).",
                 deleteKeys()});
    const auto runKeys = [](bool uninstall) {
        return Join(
            {
                {"filename", K::String, Req, "", "The program (or with shell-exec any file), with constants.",
                 R"("{app}\\myprog.exe")"},
                {"parameters", K::String, Opt, "", "Its command line, with constants.", R"("/register")"},
                {"working_dir", K::String, Opt, "", "The folder it starts in.", R"("{app}")"},
                {"show_cmd", K::Enum, Opt, "normal", "How its window starts.", R"("hidden")", names::ShowCmd},
                {"wait", K::Enum, Opt, "until-terminated", "Whether setup waits for it.", R"("no-wait")",
                 names::RunWait},
                {"status_msg", K::String, Opt, "",
                 uninstall ? "Not used by uninstall-run entries (a warning)."
                           : "Shown on the installing page while it runs.",
                 R"("Registering...")"},
                {"description", K::String, Opt, "",
                 uninstall ? "Not used by uninstall-run entries (a warning)."
                           : "The text of its check box on the finished page (post-install).",
                 R"("Start My Program")"},
                {"run_once_id", K::String, Opt, "",
                 uninstall ? "Runs the program once, however many installations appended to the uninstall log."
                           : "Not used by run entries (a warning).",
                 R"("UnregisterService")"},
            },
            Join(Conditions(), {{"options", K::Options, Opt, "", "How and when it runs.",
                                 R"(["post-install", "skip-if-silent"])", names::RunOptions}}));
    };
    s.push_back({"run", "[[run]]", "[[run]] entry",
                 "Programs run after the files are installed, or offered on the finished page.", runKeys(false)});
    s.push_back({"uninstall-run", "[[uninstall-run]]", "[[uninstall-run]] entry",
                 "Programs the uninstaller runs first.", runKeys(true)});
    return s;
}

} // namespace

const std::vector<TSectionDoc>& ProjectSections()
{
    static const std::vector<TSectionDoc> sections = BuildSections();
    return sections;
}

const TSectionDoc& SectionDoc(std::string_view name)
{
    for (const TSectionDoc& s : ProjectSections())
        if (s.Name == name || (!s.TopLevel && s.Heading == name))
            return s;
    throw std::logic_error("the project format has no table '" + std::string(name) + "'");
}

const TKeyDoc* FindKey(const TSectionDoc& section, std::string_view key)
{
    for (const TKeyDoc& k : section.Keys)
        if (k.Name == key)
            return &k;
    return nullptr;
}

std::string_view KindName(TKeyKind kind)
{
    switch (kind) {
    case K::String: return "string";
    case K::File: return "file name";
    case K::List: return "string or array of strings";
    case K::Integer: return "integer";
    case K::Boolean: return "boolean";
    case K::Enum: return "one of the values";
    case K::Options: return "array of options";
    case K::Mask: return "array of values";
    case K::Colour: return "colour";
    case K::Version: return "version table";
    case K::Any: return "depends on value_type";
    }
    return "";
}

size_t EditDistance(std::string_view a, std::string_view b)
{
    // Optimal string alignment: insertions, deletions, substitutions and swaps of neighbours.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

std::string NearestName(std::string_view name, const std::vector<std::string_view>& candidates)
{
    // Short names allow one edit, longer ones two, long ones three: more would suggest unrelated keys.
    const size_t limit = name.size() < 4 ? 1 : name.size() < 12 ? 2 : 3;
    std::string_view best;
    size_t bestDistance = limit + 1;
    for (std::string_view c : candidates) {
        const size_t d = EditDistance(name, c);
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return std::string(best);
}

std::string DidYouMean(std::string_view name, const std::vector<std::string_view>& candidates)
{
    const std::string near = NearestName(name, candidates);
    return near.empty() ? std::string() : "; did you mean '" + near + "'?";
}

} // namespace vs
