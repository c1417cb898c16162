/*
 * Recognises and builds the names used by uninstall registration and turns name lists into text.
 * The functions work on strings alone and keep no state. UninstallFileNumber and UninstallFileBase
 * are counterparts: 3 becomes "unins003", and "unins003.exe" gives 3 again.
 */
#include "install/UninstallNames.h"

#include <cctype>
#include <cstdio>

namespace vs::install {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool NeedsQuotes(const std::string& S) {
    if (S.empty()) return true;
    // Unsigned, so that bytes from 0x80 up are not negative and taken for control characters.
    for (unsigned char c : S)
        if (c <= ' ' || c == '"' || c == ',') return true;
    return false;
}

} // namespace

int UninstallFileNumber(const std::string& Name) {
    // The length test comes first and keeps the indexes up to 8 in range.
    if (Name.size() < 9 || Name[8] != '.') return -1;
    static const char Prefix[] = "unins";
    for (size_t i = 0; i < 5; ++i)
        if (std::tolower(static_cast<unsigned char>(Name[i])) != Prefix[i]) return -1;
    if (!IsDigit(Name[5]) || !IsDigit(Name[6]) || !IsDigit(Name[7])) return -1;
    return (Name[5] - '0') * 100 + (Name[6] - '0') * 10 + (Name[7] - '0');
}

std::string UninstallFileBase(int Number) {
    char Buffer[16];
    std::snprintf(Buffer, sizeof Buffer, "unins%.3d", Number);
    return Buffer;
}

bool IsStaleUninstallKeyName(const std::string& KeyName, const std::string& BaseName) {
    // For the base name "App", L is 6, so lengths 7 to 9 pass: "App_vs1" up to "App_vs123".
    const size_t L = BaseName.size() + 3;
    if (KeyName.size() < L + 1 || KeyName.size() > L + 3) return false;
    for (size_t i = L; i < KeyName.size(); ++i)
        if (!IsDigit(KeyName[i])) return false;
    return KeyName.compare(0, BaseName.size(), BaseName) == 0 && KeyName.compare(BaseName.size(), 3, "_vs") == 0;
}

std::string CommaText(const std::vector<std::string>& Names) {
    std::string Result;
    for (size_t i = 0; i < Names.size(); ++i) {
        if (i > 0) Result += ',';
        const std::string& N = Names[i];
        // An empty name needs quotes only when it is alone, to differ from an empty list; in {"a",
        // ""} the comma already shows it, giving a followed by a comma.
        if (!NeedsQuotes(N) || (N.empty() && Names.size() > 1)) {
            Result += N;
            continue;
        }
        Result += '"';
        for (char c : N) {
            if (c == '"') Result += '"';
            Result += c;
        }
        Result += '"';
    }
    return Result;
}

std::string JoinWithCommas(const std::vector<std::string>& Names) {
    std::string Result;
    for (size_t i = 0; i < Names.size(); ++i) {
        if (i > 0) Result += ',';
        Result += Names[i];
    }
    return Result;
}

} // namespace vs::install
