// Portable common text functions.
#include "system/CmnFunc2.h"

#include "system/AsciiText.h"

namespace vs {

namespace {

// The unsigned cast keeps bytes from 0x80 up, which are negative where char is signed, from
// counting as control characters.
bool IsCtl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Decodes the "%XX" at the 0-based offset I of S in place; False when it is not one.
bool DecodePercentAt(std::string& S, size_t i) {
    // Both digits must exist: for "%4" at offset 0 the test is 0 + 2 >= 2, so it is refused.
    if (i + 2 >= S.size()) return false;
    int hi = HexDigit(S[i + 1]), lo = HexDigit(S[i + 2]);
    if (hi < 0 || lo < 0) return false;
    S[i] = static_cast<char>(hi * 16 + lo);
    S.erase(i + 1, 2);
    return true;
}

bool EndsInBackslash(const std::string& S, const TLeadBytes& LeadBytes) {
    const char* last = PathLastChar(S, LeadBytes);
    return last && *last == '\\' && last == S.data() + S.size() - 1;
}

} // namespace

std::string AddBackslash(const std::string& S, const TLeadBytes& LeadBytes) {
    if (S.empty() || EndsInBackslash(S, LeadBytes)) return S;
    return S + '\\';
}

std::string RemoveBackslash(const std::string& S, const TLeadBytes& LeadBytes) {
    if (!EndsInBackslash(S, LeadBytes)) return S;
    return S.substr(0, S.size() - 1);
}

std::string RemoveBackslashUnlessRoot(const std::string& S, const TLeadBytes& LeadBytes) {
    if (S.size() < 2 || !EndsInBackslash(S, LeadBytes)) return S;
    // For "C:\" rest is "C:", whose final colon makes the function return S whole; "C:\dir\" gives
    // "C:\dir". The size test above keeps rest non-empty, so before can be read.
    std::string rest = S.substr(0, S.size() - 1);
    const char* before = PathLastChar(rest, LeadBytes);
    if (*before == ':' && before == rest.data() + rest.size() - 1) return S;
    return rest;
}

std::string TrimCtl(const std::string& S) {
    size_t first = 0, last = S.size();
    while (first < last && IsCtl(S[first])) ++first;
    while (last > first && IsCtl(S[last - 1])) --last;
    return S.substr(first, last - first);
}

std::string AddQuotes(const std::string& S, const TLeadBytes& LeadBytes) {
    std::string result = TrimCtl(S);
    // The space test comes first because it also proves result non-empty, which front() requires.
    // Text quoted at only one end is still enclosed.
    if (PathPos(' ', result, LeadBytes) != 0 && (result.front() != '"' || *PathLastChar(result, LeadBytes) != '"'))
        result = '"' + result + '"';
    return result;
}

std::string RemoveQuotes(const std::string& S) {
    size_t first = 0, last = S.size();
    while (first < last && S[first] == '"') ++first;
    while (last > first && S[last - 1] == '"') --last;
    return S.substr(first, last - first);
}

void StringChange(std::string& S, const std::string& FromStr, const std::string& ToStr) {
    // An empty FromStr would match at every position and the loop would not end.
    if (FromStr.empty()) return;
    // The search resumes behind the inserted text: changing "a" to "aa" turns "aba" into "aabaa"
    // and stops.
    for (size_t pos = S.find(FromStr); pos != std::string::npos; pos = S.find(FromStr, pos + ToStr.size()))
        S.replace(pos, FromStr.size(), ToStr);
}

int StringChangeEx(std::string& S, const std::string& FromStr, const std::string& ToStr, const TLeadBytes* LeadBytes) {
    if (FromStr.empty()) return 0;
    std::string out;
    int count = 0;
    for (size_t i = 0; i < S.size();) {
        if (S.compare(i, FromStr.size(), FromStr) == 0) {
            out += ToStr;
            i += FromStr.size();
            ++count;
            continue;
        }
        // A double-byte character is passed whole: its trail byte never starts a match.
        const size_t step = LeadBytes && LeadBytes->Contains(static_cast<unsigned char>(S[i])) && i + 1 < S.size() ? 2 : 1;
        out.append(S, i, step);
        i += step;
    }
    S = std::move(out);
    return count;
}

std::string AddPeriod(const std::string& S) {
    // The unsigned cast lets bytes from 0x80 up receive a period too. "(done)" stays as it is,
    // since ")" has a lower code than ".".
    if (!S.empty() && static_cast<unsigned char>(S.back()) > '.') return S + '.';
    return S;
}

std::string RemoveAccelChar(const std::string& S, const TLeadBytes& LeadBytes) {
    std::string result = S;
    for (size_t i = 0; i < result.size();) {
        if (result[i] == '&' && PathCharLength(result, i + 1, LeadBytes) == 1) {
            result.erase(i, 1);
            if (i >= result.size()) break;
        }
        // Steps over the character now at i, which after a deletion is the one that moved up,
        // so that "&&" leaves one "&".
        i += PathCharLength(result, i + 1, LeadBytes);
    }
    return result;
}

bool ContainsLeadByte(std::string_view S, const TLeadBytes& LeadBytes) {
    for (char c : S)
        if (LeadBytes.Contains(static_cast<unsigned char>(c))) return true;
    return false;
}

bool ConvertPercentStr(std::string& S) {
    // The loop moves past each decoded character, so "%2541" becomes "%41" and is not decoded a
    // second time.
    for (size_t i = 0; i < S.size(); ++i)
        if (S[i] == '%' && !DecodePercentAt(S, i)) return false;
    return true;
}

void ConvertPercentStrOutsideConsts(std::string& S, const TLeadBytes& LeadBytes) {
    for (size_t i = 0; i < S.size();) {
        if (S[i] == '{') {
            size_t after = SkipPastConst(S, i + 1, LeadBytes);
            if (after == 0) return;
            // after is 1-based; subtracting one gives the 0-based offset of the character behind
            // the constant.
            i = after - 1;
        } else if (S[i] == '%') {
            if (!DecodePercentAt(S, i)) return;
            ++i; // the decoded character is never taken for the start of a constant
        } else {
            i += PathCharLength(S, i + 1, LeadBytes);
        }
    }
}

size_t SkipPastConst(std::string_view S, size_t Start, const TLeadBytes& LeadBytes) {
    const size_t len = S.size();
    // A brace in the last position cannot be closed, and refusing it here lets the next character
    // be read below.
    if (Start == 0 || Start >= len) return 0;
    size_t pos = Start + 1; // 1-based
    if (S[pos - 1] == '{') return pos + 1;
    int level = 1;
    size_t lastOpen = 0; // no "{" seen yet inside the constant
    // In "{a{b}c}" the level runs 1, 2, 1, 0 and the result is 8. In "{a{{b}" the doubled brace
    // cancels itself, so the "}" at 6 closes the constant and the result is 7.
    while (pos <= len) {
        char c = S[pos - 1];
        if (c == '{') {
            if (lastOpen != 0 && lastOpen == pos - 1) {
                --level; // "{{" inside a constant is an escaped brace, not two levels
                // Clearing lastOpen makes a third brace in a row open a new level instead of
                // pairing with the second.
                lastOpen = 0;
            } else {
                ++level;
                lastOpen = pos;
            }
        } else if (c == '}') {
            if (--level == 0) return pos + 1;
        } else {
            // Steps to the character's last byte, so that a trail byte with the code of a brace is
            // not counted; the increment below completes the step.
            pos += PathCharLength(S, pos, LeadBytes) - 1;
        }
        ++pos;
    }
    return 0;
}

size_t ConstPos(char Ch, std::string_view S, const TLeadBytes& LeadBytes) {
    for (size_t pos = 1; pos <= S.size();) {
        char c = S[pos - 1];
        // Ch is tested before the brace, so "{" itself can be searched for. A comma in "a{b,c},d"
        // is found at 7, because the one at 4 lies inside the constant.
        if (c == Ch) return pos;
        if (c == '{') {
            pos = SkipPastConst(S, pos, LeadBytes);
            if (pos == 0) return 0;
        } else {
            pos += PathCharLength(S, pos, LeadBytes);
        }
    }
    return 0;
}

std::string GetCmdTail(const std::string& CommandLine) {
    size_t i = 0;
    bool inQuote = false;
    for (; i < CommandLine.size(); ++i) {
        char c = CommandLine[i];
        if (c == '"') inQuote = !inQuote;
        else if (c == ' ' && !inQuote) break;
    }
    while (i < CommandLine.size() && CommandLine[i] == ' ') ++i;
    return CommandLine.substr(i);
}

std::vector<std::string> SplitCmdTail(const std::string& CmdTail) {
    std::vector<std::string> params;
    const size_t n = CmdTail.size();
    size_t i = 0;
    for (;;) {
        // Skip separators and empty quoted pairs ("" alone is no parameter).
        for (;;) {
            while (i < n && IsCtl(CmdTail[i])) ++i;
            if (i + 1 < n && CmdTail[i] == '"' && CmdTail[i + 1] == '"') i += 2;
            else break;
        }
        if (i >= n) break;
        std::string param;
        bool inQuote = false;
        // Quotes only switch inQuote and are not copied: /DIR="C:\My App" b gives the two
        // parameters /DIR=C:\My App and b.
        for (; i < n && (inQuote || !IsCtl(CmdTail[i])); ++i) {
            if (CmdTail[i] == '"') inQuote = !inQuote;
            else if (param.size() < MaxParamLength) param += CmdTail[i];
        }
        // Only a lone quote at the very end gives an empty parameter, and nothing follows it.
        if (param.empty()) break;
        params.push_back(std::move(param));
    }
    return params;
}

bool TryStrToInt(std::string_view S, int32_t& Value) {
    size_t i = 0;
    while (i < S.size() && S[i] == ' ') ++i;
    bool negative = false;
    if (i < S.size() && (S[i] == '+' || S[i] == '-')) negative = S[i++] == '-';
    bool hex = i < S.size() && S[i] == '$';
    if (hex) ++i;
    if (i >= S.size()) return false;
    // The negative range reaches one further, so "-2147483648" converts while "2147483648" does
    // not.
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t v = 0;
    for (; i < S.size(); ++i) {
        int d = hex ? HexDigit(S[i]) : (S[i] >= '0' && S[i] <= '9' ? S[i] - '0' : -1);
        if (d < 0) return false;
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
        // Testing after each digit keeps v below 2^36, so the 64-bit value cannot wrap however
        // long the text is.
        if (v > limit) return false;
    }
    uint32_t bits = static_cast<uint32_t>(v);
    // Negating as unsigned avoids signed overflow: 0x80000000 maps to itself, which is the
    // smallest int32_t.
    if (negative) bits = 0u - bits;
    // Value is written only here, so a failed conversion leaves the caller's variable unchanged.
    Value = static_cast<int32_t>(bits);
    return true;
}

bool IniTextHasEntries(const std::string& Text) {
    size_t Start = 0;
    while (Start < Text.size()) {
        size_t End = Text.find('\n', Start);
        if (End == std::string::npos) End = Text.size();
        const size_t First = Text.find_first_not_of(" \t\r", Start);
        if (First < End && Text[First] != '[' && Text[First] != ';') return true;
        Start = End + 1;
    }
    return false;
}

int32_t IniStrToInt(const std::string& S, int32_t Default, int32_t Min, int32_t Max) {
    int32_t value = 0;
    if (S.empty() || !TryStrToInt(S, value)) return Default;
    // Equal bounds switch the range test off, which is how GetIniBool gets any integer through
    // with 0 and 0.
    if (Min != Max && (value < Min || value > Max)) return Default;
    return value;
}

} // namespace vs
