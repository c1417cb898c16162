#include "compiler/ConstantCheck.h"

#include <algorithm>
#include <cctype>

#include "compiler/ProjectKeys.h"
#include "setupdata/ConstantNames.h"
#include "system/CmnFunc2.h"

namespace vs {
namespace {

const TLeadBytes kNoLeadBytes{}; // project texts are UTF-8: a "{" is never part of a character

class TChecker {
public:
    TChecker(std::string_view origin, const std::vector<std::string_view>& custom, std::vector<TConstantMistake>& out,
             std::vector<TCodeConstant>* code)
        : Origin(origin), Custom(custom), Out(out), Code(code) {}

    // S is a part of the origin text: mistakes are placed by their offset in the origin.
    void Text(std::string_view s) {
        const size_t base = static_cast<size_t>(s.data() - Origin.data());
        for (size_t i = 0; i < s.size();) {
            if (s[i] != '{') {
                ++i;
                continue;
            }
            if (i + 1 < s.size() && s[i + 1] == '{') {
                i += 2;
                continue;
            }
            const size_t after = SkipPastConst(s, i + 1, kNoLeadBytes);
            if (after == 0) {
                Report(base + i, "unclosed constant \"" + std::string(s.substr(i)) + "\": a \"{\" needs its \"}\" (write \"{{\" for a brace)");
                return;
            }
            const size_t close = after - 2;
            Constant(s.substr(i + 1, close - i - 1), base + i);
            i = close + 1;
        }
    }

private:
    void Report(size_t offset, std::string message) { Out.push_back({offset, std::move(message)}); }

    // Cuts at the first Sep outside nested constants, as setup does.
    static bool SplitAt(std::string_view& s, char sep, std::string_view& rest) {
        const size_t pos = ConstPos(sep, s, kNoLeadBytes);
        if (pos == 0) return false;
        rest = s.substr(pos);
        s = s.substr(0, pos - 1);
        return true;
    }

    // "%" and two hexadecimal digits, outside nested constants.
    static bool Decodes(std::string_view s) {
        for (size_t i = 0; i < s.size();) {
            if (s[i] == '{') {
                const size_t after = SkipPastConst(s, i + 1, kNoLeadBytes);
                i = after ? after - 1 : s.size();
            } else if (s[i] == '%') {
                if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
                    !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
                    return false;
                i += 3;
            } else {
                ++i;
            }
        }
        return true;
    }

    // The parts of a constant with an argument: each must decode, and its constants are checked.
    bool Parts(std::initializer_list<std::string_view> parts) {
        for (std::string_view p : parts)
            if (!Decodes(p)) return false;
        for (std::string_view p : parts) Text(p);
        return true;
    }

    static bool IsRoot(std::string_view r) {
        // HKCR, HKCU and HKLM also with 32 or 64, choosing a view of the registry.
        static const char* const roots[] = {"HKCR",   "HKCU",   "HKLM",   "HKU",    "HKCC",  "HKCR32",
                                            "HKCR64", "HKCU32", "HKCU64", "HKLM32", "HKLM64"};
        return std::any_of(std::begin(roots), std::end(roots), [&](const char* root) {
            return std::equal(r.begin(), r.end(), root, root + std::char_traits<char>::length(root),
                              [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
        });
    }

    // The nearest name by spelling, or else one that the text spells out at length ("userdocs"
    // for "userdocuments"): a name all but its last two characters of which begin the text.
    static std::string Suggestion(std::string_view c, const std::vector<std::string_view>& names) {
        std::string near = NearestName(c, names);
        if (!near.empty()) return near;
        size_t best = 0;
        for (std::string_view n : names) {
            const size_t common = static_cast<size_t>(std::mismatch(n.begin(), n.end(), c.begin(), c.end()).first - n.begin());
            if (common >= 4 && common + 2 >= n.size() && common > best) {
                best = common;
                near = n;
            }
        }
        return near;
    }

    void Malformed(std::string_view c, size_t at, const char* form) {
        Report(at, "malformed constant \"{" + std::string(c) + "}\": expected " + form);
    }

    void Constant(std::string_view c, size_t at) {
        if (std::find(Custom.begin(), Custom.end(), c) != Custom.end()) return;
        std::string_view rest = c, def, second, third;
        if (c.starts_with("%")) {
            rest.remove_prefix(1);
            SplitAt(rest, '|', def);
            if (rest.empty() || !Parts({rest, def})) Malformed(c, at, "{%NAME|default} (\"%\" in a part as %XX)");
        } else if (c.starts_with("reg:")) {
            rest.remove_prefix(4);
            SplitAt(rest, '|', def);
            const bool comma = SplitAt(rest, ',', second);
            const size_t slash = rest.find('\\');
            if (!comma || slash == std::string_view::npos || !IsRoot(rest.substr(0, slash)) ||
                !Parts({rest.substr(slash + 1), second, def}))
                Malformed(c, at, "{reg:ROOT\\Subkey,ValueName|Default} with ROOT one of HKCR, HKCU, HKLM, HKU, HKCC (HKCR, HKCU, HKLM also with 32 or 64)");
        } else if (c.starts_with("ini:")) {
            rest.remove_prefix(4);
            SplitAt(rest, '|', def);
            if (!SplitAt(rest, ',', second) || !SplitAt(second, ',', third) || rest.empty() ||
                !Parts({rest, second, third, def}))
                Malformed(c, at, "{ini:Filename,Section,Key|Default}");
        } else if (c.starts_with("param:")) {
            rest.remove_prefix(6);
            SplitAt(rest, '|', def);
            if (!Parts({rest, def})) Malformed(c, at, "{param:Name|Default}");
        } else if (c.starts_with("code:")) {
            rest.remove_prefix(5);
            SplitAt(rest, '|', def);
            if (rest.empty() || !Parts({rest, def})) Malformed(c, at, "{code:FunctionName|Parameter}");
            else if (Code) Code->push_back({at, std::string(rest)});
        } else if (c.starts_with("drive:")) {
            rest.remove_prefix(6);
            if (!Parts({rest})) Malformed(c, at, "{drive:Path}");
        } else if (!IsConstantName(c)) {
            std::vector<std::string_view> names = PlainConstantNames();
            names.insert(names.end(), Custom.begin(), Custom.end());
            const std::string near = Suggestion(c, names);
            Report(at, "unknown constant \"" + std::string(c) + "\"" + (near.empty() ? "" : "; did you mean \"" + near + "\"?"));
        }
    }

    std::string_view Origin;
    const std::vector<std::string_view>& Custom;
    std::vector<TConstantMistake>& Out;
    std::vector<TCodeConstant>* Code;
};

} // namespace

std::vector<TConstantMistake> CheckConstants(std::string_view text, const std::vector<std::string_view>& custom,
                                             std::vector<TCodeConstant>* code) {
    std::vector<TConstantMistake> out;
    TChecker(text, custom, out, code).Text(text);
    return out;
}

} // namespace vs
