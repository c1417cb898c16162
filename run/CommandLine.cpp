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

void ReadSwitch(TCommandLine& cl, const std::string& p) {
    std::string value;
    if (SameText(p, "/Silent")) cl.InitSilent = true;
    else if (SameText(p, "/VerySilent")) cl.InitVerySilent = true;
    else if (SameText(p, "/NoRestart")) cl.InitNoRestart = true;
    else if (SameText(p, "/NoIcons")) cl.InitNoIcons = true;
    else if (SameText(p, "/NoCancel")) cl.InitNoCancel = true;
    else if (SameText(p, "/DETACHEDMSG")) cl.DetachedMessages = true;
    else if (PrefixSwitch(p, "/Lang=", value)) cl.InitLang = value;
    else if (PrefixSwitch(p, "/Components=", value)) cl.InitComponents = SplitCommaText(value);
    else if (PrefixSwitch(p, "/LoadInf=", value)) cl.InitLoadInf = value;
    else if (PrefixSwitch(p, "/SaveInf=", value)) cl.InitSaveInf = value;
    else if (PrefixSwitch(p, "/DIR=", value)) cl.InitDir = value;
    else if (PrefixSwitch(p, "/GROUP=", value)) cl.InitGroup = value;
    else if (PrefixSwitch(p, "/DEBUGWND=", value)) {
        cl.DebugWnd = static_cast<uint32_t>(StrToInt(value));
        cl.HasDebugWnd = true;
    }
}

} // namespace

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
