// The reference of the project format (docs/project-format.md), written from the key descriptions the
// readers use.
#include <sstream>

#include "compiler/CodePage.h"
#include "compiler/ExamineNames.h"
#include "compiler/ProjectKeys.h"
#include "setupdata/EnglishMessages.h"

namespace vs {

namespace {

// A table cell: '|' would end it.
std::string Cell(std::string_view s)
{
    std::string r;
    for (char c : s) {
        if (c == '|')
            r += '\\';
        r += c;
    }
    return r;
}

std::string Code(std::string_view s)
{
    return s.empty() ? std::string() : "`" + Cell(s) + "`";
}

std::string Anchor(const TSectionDoc& s)
{
    std::string a;
    for (char c : s.Heading)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-')
            a += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (c == ' ')
            a += '-';
    return a;
}

void WriteValues(std::ostringstream& out, const TKeyDoc& k)
{
    out << "\nValues of `" << k.Name << "`:\n\n| Value | What it does |\n|---|---|\n";
    for (const TNamedValue& v : k.Values)
        out << "| `" << v.Name << "` | " << Cell(v.Doc ? v.Doc : "") << " |\n";
}

void WriteSection(std::ostringstream& out, const TSectionDoc& s)
{
    out << "\n## " << s.Heading << "\n\n" << s.Description << "\n\n";
    out << "| Key | Type | Default | What it does | Example |\n|---|---|---|---|---|\n";
    for (const TKeyDoc& k : s.Keys) {
        out << "| `" << k.Name << "` | " << KindName(k.Kind) << (k.Required ? ", **required**" : "") << " | "
            << Cell(k.Default) << " | " << Cell(k.Description) << " | " << Code(std::string(k.Name) + " = " +
                                                                                   std::string(k.Example))
            << " |\n";
    }
    for (const TKeyDoc& k : s.Keys)
        if (!k.Values.empty())
            WriteValues(out, k);
}

constexpr const char* kConstants = R"md(
## Constants

Texts marked *with constants* are expanded by setup when it uses them. Names are case-sensitive;
`{{` writes a brace, `{\}` a backslash.

| Constant | Stands for |
|---|---|
| `{app}` | The application folder chosen on the wizard (or /DIR=). |
| `{win}`, `{sys}` | The Windows folder and its system folder (in 64-bit mode the 64-bit System32). |
| `{pf}`, `{cf}` | Program Files and Common Files (in 64-bit mode the 64-bit ones). |
| `{pf32}`, `{cf32}`, `{sys32}` (also `{syswow64}`) | The 32-bit Program Files, Common Files and system folder (SysWOW64 on 64-bit Windows), in either mode. |
| `{pf64}`, `{cf64}`, `{sys64}` | The 64-bit ones, in either mode; an error on 32-bit Windows. Files there need the entry's `64bit` option outside 64-bit mode. |
| `{sd}` | The system drive (C:). |
| `{tmp}` | Setup's own temporary folder, removed at its end. |
| `{src}`, `{srcexe}` | The folder setup runs from, and setup's own file name. |
| `{dao}`, `{cmd}` | The DAO folder; the command interpreter (cmd.exe or command.com). |
| `{group}`, `{groupname}` | The Start menu folder chosen on the wizard: its path, its name. |
| `{language}` | The name of the language setup runs in. |
| `{uninstallexe}` | The uninstaller's file name (for a shortcut that uninstalls). |
| `{computername}`, `{username}` | The computer's and the user's names. |
| `{userinfoname}`, `{userinfoorg}` | The name and organisation entered on the user information page. |
| `{sysuserinfoname}`, `{sysuserinfoorg}` | Those Windows was registered to. |
| `{hwnd}`, `{wizardhwnd}` | The background window's and the wizard's handles, in decimal. |
| `{userdesktop}`, `{commondesktop}` | The user's and all users' desktop. |
| `{userstartmenu}`, `{commonstartmenu}` | The Start menu. |
| `{userprograms}`, `{commonprograms}` | The Start menu's Programs. |
| `{userstartup}`, `{commonstartup}` | Startup. |
| `{userappdata}`, `{commonappdata}`, `{localappdata}` | Application data. |
| `{userdocs}`, `{commondocs}` | Documents. |
| `{usertemplates}`, `{commontemplates}` | Templates. |
| `{userfavorites}`, `{commonfavorites}` | Favorites. |
| `{sendto}`, `{fonts}` | The Send To folder; the fonts folder. |
| `{%NAME\|default}` | An environment variable, or the default. |
| `{reg:HKLM\Key,ValueName\|default}` | A registry string value (HKCR, HKCU, HKLM, HKU, HKCC; HKLM32, HKLM64 and so on for HKCR, HKCU and HKLM choose a view, the others have the install mode's), or the default. |
| `{ini:File,Section,Key\|default}` | An INI file's value, or the default. |
| `{param:Name\|default}` | The value of /Name= on setup's command line, or the default. |
| `{code:Function\|parameter}` | What the script's function `Function(Default: String): String` returns for the parameter. |
| `{drive:Path}` | The drive of a path (`C:` or `\\server\share`). |

In the parameterised constants `%7c` writes a `|`, `%2c` a `,` and `%7d` a `}`; the parts may
hold constants themselves.
)md";

constexpr const char* kMessages = R"md(
## Messages

What setup and the uninstaller show comes from the language's messages. A language's
`messages_file` may be a messages source: a TOML file of message names (with or without their
"msg") and texts, such as

```toml
ButtonNext = "&Weiter >"
WelcomeLabel1 = "Willkommen zum [name] Setup-Assistenten"
```

Messages it leaves out keep the English text below (the compiler says how many). `%1` to `%9`
are the values setup fills in, `%%` is a percent sign; `[name]` and `[name/ver]` stand for the
application's name and its name with version, `[kb]` and `[mb]` for disk sizes; `&` marks the
access key of a button or label, and a line break is `\r\n`.

| Message | English |
|---|---|
)md";

// A message's English text for a table cell: its line breaks shown as the source writes them.
std::string MessageCell(const std::string& ansi)
{
    std::string text;
    for (char c : AnsiToUtf8(ansi, 1252)) {
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else
            text += c;
    }
    return text.empty() ? "(empty)" : Cell(text);
}

void WriteMessages(std::ostringstream& out)
{
    out << kMessages;
    const TMessageTexts& english = EnglishMessageTexts();
    for (uint32_t id = 0; id < english.size(); ++id)
        out << "| `" << std::string(MessageName(id)).substr(3) << "` | " << MessageCell(english[id]) << " |\n";
}

} // namespace

std::string ProjectFormatMarkdown()
{
    std::ostringstream out;
    out << "# The project file\n\n"
           "<!-- Written by `vsc doc project` from the table the compiler reads projects by; edit "
           "compiler/ProjectKeys.cpp and compiler/OptionNames.cpp, not this file. -->\n\n"
           "A Vell Setup project is a TOML file: one `[setup]` table, an optional `[code]` table with the "
           "setup's script, and arrays of tables (`[[files]]`, `[[registry]]`, ...) for the entries. Strings are "
           "UTF-8 and are stored in the code page of the setup (`code_page`) or of each language; a character "
           "the code page lacks is an error. Paths of source files are relative to the project's folder. Texts "
           "marked *with constants* may use the folder constants such as `{app}`, `{pf}`, `{sys}`, `{group}`, "
           "`{userdesktop}`, `{tmp}` and `{src}`, which setup expands at install time (write `{{` for a brace). "
           "The compiler reports every problem as `file:line:column: error: ...`; an unknown key is answered "
           "with the nearest known one.\n\n"
           "Build a setup with `vsc project.toml -o Output`; see `examples/` for complete projects.\n\n"
           "Tables:\n\n";
    for (const TSectionDoc& s : ProjectSections())
        out << "- [`" << s.Heading << "`](#" << Anchor(s) << ")\n";
    out << "- [Constants](#constants)\n- [Messages](#messages)\n";
    for (const TSectionDoc& s : ProjectSections())
        WriteSection(out, s);
    out << kConstants;
    WriteMessages(out);
    return out.str();
}

} // namespace vs
