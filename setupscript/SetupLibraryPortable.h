// The part of the script library that needs no Windows: paths, text, formatting, version strings,
// the runtime's random numbers and the logic of FileSearch and ForceDirectories (the file system
// comes in as callbacks). `vsc script` binds these functions with an empty lead-byte set;
// setup.exe binds the same ones with the system's set and adds what calls the system.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "script/ScriptEngine.h"
#include "system/PathFunc.h"

namespace vs::script {

// -- Reading arguments and filling results ------------------------------------------------------

inline std::string ArgText(const TValue& v) { return std::string(v.Text()); }
inline void SetBoolean(TValue* result, bool value) { result->I = value ? 1 : 0; }
inline void SetText(TValue* result, const std::string& value) { *result = TValue::String(value); }
// A Cardinal (held as a 64-bit value) read as its 32 bits.
inline uint32_t ArgCardinal(const TValue& v) { return static_cast<uint32_t>(v.Kind == TKind::I64 ? v.L : v.I); }
inline void SetCardinal(TValue& v, uint32_t value) { v.L = value; }
// A dynamic array of strings (TArrayOfString) holding Items.
TValue StringArray(const std::vector<std::string>& Items);

// -- The functions ------------------------------------------------------------------------------

// DestName relative to the directory of BaseName: "..\" for each directory of BaseName after the
// ones both share (compared ignoring the case of ASCII letters), then DestName's further
// directories and its file name. DestName unchanged when the drives differ.
std::string ExtractRelativePath(const std::string& BaseName, const std::string& DestName, const TLeadBytes& LeadBytes);

using TPathTest = std::function<bool(const std::string& Path)>;
// Name itself when FileExists says so, else the first directory of the semicolon-separated DirList
// (a backslash added unless it ends in one or a colon) followed by Name that exists; else empty.
std::string FileSearch(const std::string& Name, const std::string& DirList, const TLeadBytes& LeadBytes,
                       const TPathTest& FileExists);

// Creates Dir and its missing parents, outermost first: one trailing backslash is ignored; a name
// shorter than 3 characters (a drive, a root) or an existing directory ends the climb. Failures
// of CreateDir are ignored.
void ForceDirectories(const std::string& Dir, const TLeadBytes& LeadBytes, const TPathTest& DirExists,
                      const std::function<void(const std::string& Dir)>& CreateDir);

// The runtime's Format with string arguments only (Format1..Format4); a specifier that does not
// take a string, or one without an argument, raises EConvertError.
std::string FormatStrings(const std::string& Format, const std::vector<std::string>& Args);

// "1.2.3.4" from the two halves of a file version.
std::string VersionNumbersString(uint32_t VersionMS, uint32_t VersionLS);

// The local time the date and time strings are made of.
struct TClockTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;
};
std::string TimeString(const TClockTime& T);     // "hh:mm"
std::string DateString(const TClockTime& T);     // "mm-dd-yyyy"
std::string DateTimeString(const TClockTime& T); // "mm-dd-yyyy, hh:mm"

// The runtime's linear congruential generator: Seed := Seed * 134775813 + 1, and a number below
// Range is the high 32 bits of the unsigned product Seed * Range.
class TRandomGenerator {
public:
    explicit TRandomGenerator(uint32_t seed) : Seed(seed) {}
    int32_t Next(int32_t Range);
    uint32_t Seed;
};

// Library functions by registration name (upper case), for BindLibraryTable.
using TLibraryTable = std::map<std::string, THostFunction>;
// Binds the groups of the table's functions: a function of the table runs from it, the other
// functions of those groups keep what was bound before. Raises EScriptLoadError for a name that
// is not a library function.
void BindLibraryTable(THost& host, TLibraryTable table);

// Binds the portable functions of the library's families over that lead-byte set (the
// declaration-only BindPortableLibrary of SetupScriptLibrary.h uses an empty one).
void BindPortableLibrary(THost& host, const TLeadBytes& LeadBytes);

} // namespace vs::script
