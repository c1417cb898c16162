#include "run/CommandLine.h"

#include <algorithm>
#include <cctype>

#include "system/AsciiText.h"
#include "system/CmnFunc2.h"
#include "system/Exceptions.h"

namespace vs::setup {
namespace {

// True when P begins with Prefix (case-insensitive); Value gets the rest.
bool PrefixSwitch(const std::string& p, const std::string& prefix, std::string& value) {
    if (p.size() < prefix.size() || !SameText(p.substr(0, prefix.size()), prefix)) return false;
    value = p.substr(prefix.size());
    return true;
}

int32_t StrToInt(const std::string& s) {
    int32_t v = 0;
    if (!TryStrToInt(s, v)) throw EConvertError(NotAnIntegerText(s));
    return v;
}

void ReadDebugWnd(TCommandLine& cl, const std::string& value) {
    cl.DebugWnd = static_cast<uint32_t>(StrToInt(value));
    cl.HasDebugWnd = true;
}

// "/Silent" comes before "/VerySilent": whole-parameter matches, so the one never sets the other.
const std::vector<TSwitchInfo> kSwitches = {
    {"/SILENT", false, [](TCommandLine& c, const std::string&) { c.InitSilent = true; }},
    {"/VERYSILENT", false, [](TCommandLine& c, const std::string&) { c.InitVerySilent = true; }},
    {"/SUPPRESSMSGBOXES", false, [](TCommandLine& c, const std::string&) { c.InitSuppressMsgBoxes = true; }},
    {"/NORESTART", false, [](TCommandLine& c, const std::string&) { c.InitNoRestart = true; }},
    {"/NOICONS", false, [](TCommandLine& c, const std::string&) { c.InitNoIcons = true; }},
    {"/NOCANCEL", false, [](TCommandLine& c, const std::string&) { c.InitNoCancel = true; }},
    {"/LANG=", true, [](TCommandLine& c, const std::string& v) { c.InitLang = v; }},
    {"/DIR=", true, [](TCommandLine& c, const std::string& v) { c.InitDir = v; }},
    {"/GROUP=", true, [](TCommandLine& c, const std::string& v) { c.InitGroup = v; }},
    {"/TYPE=", true, [](TCommandLine& c, const std::string& v) { c.InitType = v; }},
    {"/COMPONENTS=", true, [](TCommandLine& c, const std::string& v) { c.InitComponents = SplitCommaText(v); }},
    {"/TASKS=", true, [](TCommandLine& c, const std::string& v) { c.InitTasks = SplitCommaText(v); }},
    {"/MERGETASKS=", true, [](TCommandLine& c, const std::string& v) { c.InitMergeTasks = SplitCommaText(v); }},
    {"/LOADINF=", true, [](TCommandLine& c, const std::string& v) { c.InitLoadInf = v; }},
    {"/SAVEINF=", true, [](TCommandLine& c, const std::string& v) { c.InitSaveInf = v; }},
    {"/LOG", false, [](TCommandLine& c, const std::string&) { c.InitLog = true, c.InitLogFile.clear(); }},
    {"/LOG=", true, [](TCommandLine& c, const std::string& v) { c.InitLog = true, c.InitLogFile = v; }},
    {"/HELP", false, [](TCommandLine& c, const std::string&) { c.ShowHelp = true; }},
    {"/?", false, [](TCommandLine& c, const std::string&) { c.ShowHelp = true; }},
};

const std::vector<TSwitchInfo> kInternalSwitches = {
    {"/DETACHEDMSG", false, [](TCommandLine& c, const std::string&) { c.DetachedMessages = true; }},
    {"/DEBUGWND=", true, ReadDebugWnd},
};

bool ReadSwitchOf(const std::vector<TSwitchInfo>& table, TCommandLine& cl, const std::string& p) {
    std::string value;
    for (const TSwitchInfo& s : table) {
        const bool match = s.Prefix ? PrefixSwitch(p, s.Name, value) : SameText(p, s.Name);
        if (!match) continue;
        s.Apply(cl, value);
        return true;
    }
    return false;
}

void ReadSwitch(TCommandLine& cl, const std::string& p) {
    if (!ReadSwitchOf(kSwitches, cl, p)) ReadSwitchOf(kInternalSwitches, cl, p);
}

} // namespace

const std::vector<TSwitchInfo>& SetupSwitches() { return kSwitches; }

std::string SetupSwitchesHelpText() {
    std::string text = "Setup takes these switches (see the documentation for each):\r\n\r\n";
    for (const TSwitchInfo& s : kSwitches) {
        text += s.Name;
        if (s.Prefix) text += "...";
        text += "\r\n";
    }
    return text;
}

std::string NotAnIntegerText(const std::string& value) { return "'" + value + "' is not a valid integer value"; }

TCommandLine ParseCommandLine(const std::vector<std::string>& params) {
    TCommandLine cl;
    size_t first = 1;
    if (params.size() >= 6 && SameText(params[1], "/SL4")) {
        cl.LoaderMode = true;
        cl.LoaderWindow = static_cast<uint32_t>(StrToInt(params[2]));
        cl.SetupFileName = params[3];
        cl.SetupDataOffset = StrToInt(params[4]);
        cl.FileDataOffset = StrToInt(params[5]);
        first = 6;
    } else if (!params.empty()) {
        cl.SetupFileName = params[0];
    }
    for (size_t i = first; i < params.size(); ++i) ReadSwitch(cl, params[i]);
    return cl;
}

void ApplySettingsFile(TCommandLine& cl, const TSettingsReader& r) {
    cl.InitLang = r.GetString("Lang", cl.InitLang);
    cl.InitDir = r.GetString("Dir", cl.InitDir);
    cl.InitGroup = r.GetString("Group", cl.InitGroup);
    cl.InitNoIcons = r.GetBool("NoIcons", cl.InitNoIcons);
    cl.InitSilent = r.GetBool("Silent", cl.InitSilent);
    cl.InitVerySilent = r.GetBool("VerySilent", cl.InitVerySilent);
    cl.InitNoRestart = r.GetBool("NoRestart", cl.InitNoRestart);
    cl.InitComponents = SplitCommaText(r.GetString("Components", JoinCommaText(cl.InitComponents)));
    cl.InitSaveInf = r.GetString("SaveInf", cl.InitSaveInf);
}

std::vector<std::string> SplitCommaText(const std::string& text) {
    std::vector<std::string> items;
    size_t i = 0, n = text.size();
    auto blank = [&](size_t k) { return static_cast<unsigned char>(text[k]) <= ' '; };
    while (i < n && blank(i)) ++i;
    while (i < n) {
        std::string item;
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != ',' && !blank(i)) item += text[i++];
        }
        items.push_back(item);
        while (i < n && blank(i)) ++i;
        if (i < n && text[i] == ',') {
            ++i;
            while (i < n && blank(i)) ++i;
            if (i == n) items.emplace_back(); // a trailing comma ends with an empty item
        }
    }
    return items;
}

std::string JoinCommaText(const std::vector<std::string>& items) {
    std::string out;
    for (size_t k = 0; k < items.size(); ++k) {
        if (k) out += ',';
        const std::string& s = items[k];
        bool quote = s.empty() || std::any_of(s.begin(), s.end(), [](unsigned char c) {
            return c <= ' ' || c == ',' || c == '"';
        });
        if (!quote) {
            out += s;
            continue;
        }
        out += '"';
        for (char c : s) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

} // namespace vs::setup
