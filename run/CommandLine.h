// The setup program's command line: the loader form ("/SL4" and the loader's values) or a direct
// start, the switches, and the settings file of "/LoadInf=" that may override them.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vs::setup {

struct TCommandLine {
    bool LoaderMode = false;
    uint32_t LoaderWindow = 0; // a window handle value
    std::string SetupFileName;
    int32_t SetupDataOffset = 0;
    int32_t FileDataOffset = 0;

    std::string InitLang, InitDir, InitGroup, InitLoadInf, InitSaveInf;
    bool InitSilent = false, InitVerySilent = false, InitNoRestart = false, InitNoIcons = false,
         InitNoCancel = false, DetachedMessages = false;
    std::vector<std::string> InitComponents;
    // "/TASKS=": exactly these tasks; "/MERGETASKS=": names added to the defaults, "!name" removed.
    std::optional<std::vector<std::string>> InitTasks;
    std::vector<std::string> InitMergeTasks;
    std::string InitType; // "/TYPE=": the setup type chosen first
    bool InitSuppressMsgBoxes = false;
    bool InitLog = false; // "/LOG": a log file; InitLogFile its name, empty for the default one
    std::string InitLogFile;
    bool ShowHelp = false; // "/HELP" or "/?"
    bool HasDebugWnd = false;
    uint32_t DebugWnd = 0; // "/DEBUGWND=": the debugger's window
};

// One switch the setup program takes: its name as written in the help and the documentation, and
// whether a value follows it ("/DIR=...").
struct TSwitchInfo {
    const char* Name;
    bool Prefix;
    void (*Apply)(TCommandLine& cl, const std::string& value);
};
// Every switch, in the order the help lists them; internal ones ("/SL4", "/DEBUGWND=",
// "/DETACHEDMSG") are not listed.
const std::vector<TSwitchInfo>& SetupSwitches();
// The text of the help box of "/HELP".
std::string SetupSwitchesHelpText();

// Params[0] is the program's own file name, the rest as ParamStr returns them. A parameter that
// should be an integer and is not raises EConvertError.
TCommandLine ParseCommandLine(const std::vector<std::string>& params);

// Reads the values of a settings file: section "Setup", the current value as the default.
struct TSettingsReader {
    std::function<std::string(const std::string& key, const std::string& def)> GetString;
    std::function<bool(const std::string& key, bool def)> GetBool;
};
// Overrides the command-line values with those present in the settings file.
void ApplySettingsFile(TCommandLine& cl, const TSettingsReader& reader);

// A string list's comma text: items separated by commas or white space, double quotes group
// (a doubled quote inside stands for one).
std::vector<std::string> SplitCommaText(const std::string& text);
std::string JoinCommaText(const std::vector<std::string>& items);

// The conversion error's text for a value that is not an integer.
std::string NotAnIntegerText(const std::string& value);

} // namespace vs::setup
