// The path functions over the system's lead-byte set, and its case mapping.
#include <windows.h>

#include "system/PathFunc.h"

namespace vs {

namespace {

TLeadBytes BuildSystemLeadBytes() {
    TLeadBytes set;
    CPINFO info{};
    // On a system without double-byte support the set stays empty, which selects single-byte
    // behaviour throughout.
    if (!GetSystemMetrics(SM_DBCSENABLED) || !GetCPInfo(CP_ACP, &info)) return set;
    // Up to six ranges, as pairs, ended by a 0,0 pair.
    for (size_t i = 0; i + 1 < MAX_LEADBYTES; i += 2) {
        // Both ends belong to the range. Code page 932, for example, reports 0x81 to 0x9F and 0xE0
        // to 0xFC.
        BYTE first = info.LeadByte[i], last = info.LeadByte[i + 1];
        if (first == 0 && last == 0) break;
        if (first <= last) set.IncludeRange(first, last);
    }
    return set;
}

// With lead bytes the portable functions map ASCII letters only; otherwise Windows maps the
// letters of its own code page.
std::string SystemMapCase(const std::string& S, bool upper) {
    const TLeadBytes& lead = SystemLeadBytes();
    if (!lead.Empty()) return upper ? PathUppercase(S, lead) : PathLowercase(S, lead);
    std::string result = S;
    if (!result.empty()) {
        // Works in place and by length, so a null inside the string does not end the mapping.
        if (upper) CharUpperBuffA(result.data(), static_cast<DWORD>(result.size()));
        else CharLowerBuffA(result.data(), static_cast<DWORD>(result.size()));
    }
    return result;
}

} // namespace

const TLeadBytes& SystemLeadBytes() {
    // Built on the first call; initialization of a local static runs once even when several
    // threads arrive together.
    static const TLeadBytes set = BuildSystemLeadBytes();
    return set;
}

// This and the following overloads only add the system's set, so positions stay 1-based and
// returned pointers point into S.
const char* PathLastChar(const std::string& S) { return PathLastChar(S, SystemLeadBytes()); }
const char* PathStrScan(const std::string& S, char Ch) { return PathStrScan(S, Ch, SystemLeadBytes()); }
size_t PathPos(char Ch, std::string_view S) { return PathPos(Ch, S, SystemLeadBytes()); }
size_t PathLastDelimiter(std::string_view Delims, std::string_view S) {
    return PathLastDelimiter(Delims, S, SystemLeadBytes());
}
std::string PathExtractPath(const std::string& S) { return PathExtractPath(S, SystemLeadBytes()); }
std::string PathExtractDir(const std::string& S) { return PathExtractDir(S, SystemLeadBytes()); }
std::string PathExtractName(const std::string& S) { return PathExtractName(S, SystemLeadBytes()); }
std::string PathExtractExt(const std::string& S) { return PathExtractExt(S, SystemLeadBytes()); }
std::string PathChangeExt(const std::string& S, const std::string& Ext) {
    return PathChangeExt(S, Ext, SystemLeadBytes());
}
// Unlike the overloads above, the two case functions go through SystemMapCase, so on a single-byte
// system their result can differ from the portable Western mapping.
std::string PathLowercase(const std::string& S) { return SystemMapCase(S, false); }
std::string PathUppercase(const std::string& S) { return SystemMapCase(S, true); }

int PathCompare(const std::string& A, const std::string& B) {
    // Compares with this build's PathLowercase instead of forwarding to the portable PathCompare,
    // which would use the fixed Western table when the set is empty.
    int c = PathLowercase(A).compare(PathLowercase(B));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace vs
