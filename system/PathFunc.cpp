// Portable path functions over an explicit lead-byte set.
#include "system/PathFunc.h"

namespace vs {

namespace {

// The colon counts too, so "C:name" splits after the drive.
constexpr std::string_view PathDelims = "\\:";
// The path delimiters are included so that a dot in a directory name is not taken for the start of
// an extension.
constexpr std::string_view ExtDelims = ".\\:";

// The 0-based start of the character that ends just before the 0-based byte offset End
// (End must lie on a character boundary and be greater than 0). Lead bytes can only be told
// apart from trail bytes by scanning from the start.
size_t PrevCharStart(std::string_view S, size_t End, const TLeadBytes& LeadBytes) {
    size_t i = 0, last = 0;
    while (i < End) {
        // Remembers each character's start before stepping over it; PathCharLength wants a 1-based
        // position, hence i + 1.
        last = i;
        i += PathCharLength(S, i + 1, LeadBytes);
    }
    return last;
}

unsigned char LowerWestern(unsigned char c) {
    // Upper and lower case lie 0x20 apart in these ranges. 0xD7 is the multiplication sign, not a
    // letter, and is left alone.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A; // S caron
    case 0x8C: return 0x9C; // OE ligature
    case 0x8E: return 0x9E; // Z caron
    case 0x9F: return 0xFF; // Y diaeresis
    default: return c;
    }
}

unsigned char UpperWestern(unsigned char c) {
    // 0xF7 is the division sign. 0xDF, the sharp s, stays outside the range because it has no
    // capital in this code page, and 0xFF is handled below since its capital is 0x9F.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

std::string MapCase(const std::string& S, const TLeadBytes& LeadBytes, bool upper) {
    std::string result = S;
    if (LeadBytes.Empty()) {
        for (char& ch : result) {
            auto c = static_cast<unsigned char>(ch);
            ch = static_cast<char>(upper ? UpperWestern(c) : LowerWestern(c));
        }
        return result;
    }
    // Steps by whole characters, because a trail byte can have the value of an ASCII letter and
    // changing it would produce a different character.
    for (size_t i = 0; i < result.size();) {
        size_t len = PathCharLength(result, i + 1, LeadBytes);
        if (len == 1) {
            char& ch = result[i];
            if (upper && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 0x20);
            else if (!upper && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 0x20);
        }
        i += len;
    }
    return result;
}

} // namespace

bool TLeadBytes::Empty() const {
    for (uint8_t b : Bits)
        if (b) return false;
    return true;
}

size_t PathCharLength(std::string_view S, size_t Index, const TLeadBytes& LeadBytes) {
    // Index must be at least 1. A position past the end gives 1, so a scan that adds the result
    // always moves forward.
    size_t i = Index - 1;
    if (i + 1 < S.size() && LeadBytes.Contains(static_cast<unsigned char>(S[i])) && S[i + 1] != '\0') return 2;
    return 1;
}

const char* PathLastChar(const std::string& S, const TLeadBytes& LeadBytes) {
    if (S.empty()) return nullptr;
    // Points into the buffer of S, so it is valid only while S lives unchanged.
    return S.data() + PrevCharStart(S, S.size(), LeadBytes);
}

const char* PathStrScan(const std::string& S, char Ch, const TLeadBytes& LeadBytes) {
    size_t pos = PathPos(Ch, S, LeadBytes);
    return pos ? S.data() + pos - 1 : nullptr;
}

size_t PathPos(char Ch, std::string_view S, const TLeadBytes& LeadBytes) {
    for (size_t i = 0; i < S.size();) {
        size_t len = PathCharLength(S, i + 1, LeadBytes);
        // The length test keeps the lead byte of a double-byte character from matching; its trail
        // byte is stepped over.
        if (len == 1 && S[i] == Ch) return i + 1;
        i += len;
    }
    return 0;
}

size_t PathLastDelimiter(std::string_view Delims, std::string_view S, const TLeadBytes& LeadBytes) {
    // Scans forward and keeps the latest match, since a backward scan could not tell a trail byte
    // 0x5C from a backslash.
    size_t found = 0;
    for (size_t i = 0; i < S.size();) {
        size_t len = PathCharLength(S, i + 1, LeadBytes);
        if (len == 1 && Delims.find(S[i]) != std::string_view::npos) found = i + 1;
        i += len;
    }
    return found;
}

std::string PathExtractPath(const std::string& S, const TLeadBytes& LeadBytes) {
    // The 1-based position is also the length up to and including the delimiter: in "C:\Dir\a.txt"
    // it is 7, giving "C:\Dir\". With no delimiter it is 0 and the result is empty.
    return S.substr(0, PathLastDelimiter(PathDelims, S, LeadBytes));
}

std::string PathExtractDir(const std::string& S, const TLeadBytes& LeadBytes) {
    size_t i = PathLastDelimiter(PathDelims, S, LeadBytes);
    // Drops the final backslash unless it marks a root: "C:\Dir\a" gives "C:\Dir", while "C:\a"
    // gives "C:\" and "\a" gives "\".
    if (i > 1 && S[i - 1] == '\\') {
        // The character before the backslash, which may be a double-byte one ending in 0x5C.
        size_t prev = PrevCharStart(S, i - 1, LeadBytes);
        // The backslash is at 0-based offset i - 1, so a single-byte character before it starts at
        // i - 2. An earlier start means a double-byte character, whose last byte must not be read
        // as a colon or backslash.
        bool single = prev == i - 2;
        if (!single || (S[prev] != ':' && S[prev] != '\\')) --i;
    }
    return S.substr(0, i);
}

std::string PathExtractName(const std::string& S, const TLeadBytes& LeadBytes) {
    // Without a delimiter the position is 0 and all of S is returned; a path ending in a delimiter
    // gives an empty name.
    return S.substr(PathLastDelimiter(PathDelims, S, LeadBytes));
}

std::string PathExtractExt(const std::string& S, const TLeadBytes& LeadBytes) {
    size_t i = PathLastDelimiter(ExtDelims, S, LeadBytes);
    // The result includes the dot: "a.tar.gz" gives ".gz". In "C:\a.b\c" the last delimiter is a
    // backslash, so there is no extension.
    if (i > 0 && S[i - 1] == '.') return S.substr(i - 1);
    return {};
}

std::string PathChangeExt(const std::string& S, const std::string& Ext, const TLeadBytes& LeadBytes) {
    size_t i = PathLastDelimiter(ExtDelims, S, LeadBytes);
    // With no extension to replace, Ext is appended: "C:\a.b\c" and ".txt" give "C:\a.b\c.txt".
    // Ext has to bring its own dot.
    if (i == 0 || S[i - 1] != '.') return S + Ext;
    return S.substr(0, i - 1) + Ext;
}

std::string PathLowercase(const std::string& S, const TLeadBytes& LeadBytes) {
    return MapCase(S, LeadBytes, false);
}

std::string PathUppercase(const std::string& S, const TLeadBytes& LeadBytes) {
    return MapCase(S, LeadBytes, true);
}

int PathCompare(const std::string& A, const std::string& B, const TLeadBytes& LeadBytes) {
    int c = PathLowercase(A, LeadBytes).compare(PathLowercase(B, LeadBytes));
    // Reduces the result to -1, 0 or 1, as compare promises only a sign.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace vs
