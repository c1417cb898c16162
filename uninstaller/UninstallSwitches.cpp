#include "uninstaller/UninstallSwitches.h"

#include <cstdlib>

#include "system/AsciiText.h"

namespace vs {

namespace {

constexpr char kLogFile[] = "/LOG=";
constexpr char kSecondPhase[] = "/SECONDPHASE=", kResultPipe[] = "/RESULTPIPE=", kFirstPhase[] = "/FIRSTPHASE=";

bool StartsWithSwitch(const std::string& P, const char* Switch, std::string& Value) {
    const std::string s(Switch);
    if (P.size() < s.size() || Upper(P.substr(0, s.size())) != s) return false;
    Value = P.substr(s.size());
    return true;
}

// The whole text must be a number: "264" gives 264, while "264x" and an empty text give 0.
uint32_t HandleValue(const std::string& S) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(S.c_str(), &end, 10);
    return S.empty() || *end != '\0' ? 0 : static_cast<uint32_t>(v);
}

} // namespace

const std::vector<const char*>& UninstallUserSwitches() {
    static const std::vector<const char*> names = {"/SILENT", "/VERYSILENT", "/NORESTART", "/LOG", kLogFile};
    return names;
}

TUninstallSwitches ParseUninstallSwitches(const std::vector<std::string>& Params) {
    TUninstallSwitches s;
    for (const std::string& param : Params) {
        const std::string p = Upper(param);
        std::string value;
        if (p == "/SILENT")
            s.Silent = true;
        else if (p == "/VERYSILENT")
            s.Silent = s.VerySilent = true;
        else if (p == "/NORESTART")
            s.NoRestart = true;
        else if (p == "/LOG")
            s.Log = true, s.LogFile.clear();
        else if (StartsWithSwitch(param, kLogFile, value))
            s.Log = true, s.LogFile = value;
        else if (StartsWithSwitch(param, kSecondPhase, value))
            s.SecondPhaseOf = value;
        else if (StartsWithSwitch(p, kResultPipe, value))
            s.ResultPipe = HandleValue(value);
        else if (StartsWithSwitch(p, kFirstPhase, value))
            s.FirstPhaseProcess = HandleValue(value);
    }
    return s;
}

std::string SecondPhaseCommandLine(const std::string& CopyFilename, const TUninstallSwitches& User,
                                   const std::string& OriginalFilename, uint32_t ResultPipe,
                                   uint32_t FirstPhaseProcess) {
    // Quoted whole, so that a path with blanks stays one parameter; paths hold no double quotes.
    std::string cmd = "\"" + CopyFilename + "\" \"" + kSecondPhase + OriginalFilename + "\" " +
                      kResultPipe + std::to_string(ResultPipe) + " " + kFirstPhase +
                      std::to_string(FirstPhaseProcess);
    if (User.VerySilent)
        cmd += " /VERYSILENT";
    else if (User.Silent)
        cmd += " /SILENT";
    if (User.NoRestart) cmd += " /NORESTART";
    if (User.Log) cmd += User.LogFile.empty() ? std::string(" /LOG") : " \"" + std::string(kLogFile) + User.LogFile + "\"";
    return cmd;
}

} // namespace vs
