// Path manipulation that is aware of double-byte character sets: a lead byte is never split from
// its trail byte, and a trail byte is never taken for a delimiter (in Shift-JIS, for example, the
// trail byte of many characters is 0x5C, the backslash).
//
// The portable functions take the lead-byte set explicitly, because the setup compiler and the
// constant parser work in the code page of the setup data rather than the system's. The Windows
// build adds overloads without that argument which use the system's own set.
// Positions are 1-based, as in the rest of the runtime; 0 means "not found".
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vs {

// A 256-bit set of lead-byte values, stored as the setup data stores it: bit (B mod 8) of byte
// (B div 8) stands for byte value B. An empty set means plain single-byte behaviour.
struct TLeadBytes {
    std::array<uint8_t, 32> Bits{};

    bool Contains(unsigned char b) const { return (Bits[b >> 3] >> (b & 7)) & 1; }
    void Include(unsigned char b) { Bits[b >> 3] = static_cast<uint8_t>(Bits[b >> 3] | (1u << (b & 7))); }
    void IncludeRange(unsigned char first, unsigned char last) {
        for (unsigned b = first; b <= last; ++b) Include(static_cast<unsigned char>(b));
    }
    bool Empty() const;
    bool operator==(const TLeadBytes&) const = default;
};

// The byte length (1 or 2) of the character starting at the 1-based position Index of S. A lead
// byte at the end of S, or one followed by a null, stands alone, as the system treats it.
size_t PathCharLength(std::string_view S, size_t Index, const TLeadBytes& LeadBytes);

// The last character of S, or nullptr when S is empty.
const char* PathLastChar(const std::string& S, const TLeadBytes& LeadBytes);
// The first Ch in S that starts a character, or nullptr.
const char* PathStrScan(const std::string& S, char Ch, const TLeadBytes& LeadBytes);
size_t PathPos(char Ch, std::string_view S, const TLeadBytes& LeadBytes);
// The position of the last character of S that is one of Delims; trail bytes never match.
size_t PathLastDelimiter(std::string_view Delims, std::string_view S, const TLeadBytes& LeadBytes);

std::string PathExtractPath(const std::string& S, const TLeadBytes& LeadBytes);
std::string PathExtractDir(const std::string& S, const TLeadBytes& LeadBytes);
std::string PathExtractName(const std::string& S, const TLeadBytes& LeadBytes);
std::string PathExtractExt(const std::string& S, const TLeadBytes& LeadBytes);
std::string PathChangeExt(const std::string& S, const std::string& Ext, const TLeadBytes& LeadBytes);

// With an empty set these map the letters of the Windows Western code page (1252, which also
// covers Latin-1); with lead bytes only ASCII letters are mapped and double-byte characters are
// copied unchanged. The Windows overloads use the system's mapping instead.
std::string PathLowercase(const std::string& S, const TLeadBytes& LeadBytes);
std::string PathUppercase(const std::string& S, const TLeadBytes& LeadBytes);
// Ordinal comparison of the lowercased strings: negative, 0 or positive.
int PathCompare(const std::string& A, const std::string& B, const TLeadBytes& LeadBytes);

#ifdef _WIN32
// The system's lead-byte set, built once from the ANSI code page (empty when the system does not
// report double-byte support).
const TLeadBytes& SystemLeadBytes();

const char* PathLastChar(const std::string& S);
const char* PathStrScan(const std::string& S, char Ch);
size_t PathPos(char Ch, std::string_view S);
size_t PathLastDelimiter(std::string_view Delims, std::string_view S);
std::string PathExtractPath(const std::string& S);
std::string PathExtractDir(const std::string& S);
std::string PathExtractName(const std::string& S);
std::string PathExtractExt(const std::string& S);
std::string PathChangeExt(const std::string& S, const std::string& Ext);
std::string PathLowercase(const std::string& S);
std::string PathUppercase(const std::string& S);
int PathCompare(const std::string& A, const std::string& B);
#endif

} // namespace vs
