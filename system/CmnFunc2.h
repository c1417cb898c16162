// Common text functions shared by the runtime, its script library and the setup compiler:
// backslashes and quotes, percent-encoding, constants in braces, command-line splitting and the
// integer conversion of INI values. Functions that must respect double-byte characters take the
// lead-byte set explicitly (see PathFunc.h); the Windows build adds overloads that use the
// system's set. Positions are 1-based; 0 means "not found".
//
// The functions that call the system (files, INI files, registry, privileges) are in
// CmnFunc2Win32.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "system/PathFunc.h"

namespace vs {

// Appends "\" unless S is empty or its last character already is one.
std::string AddBackslash(const std::string& S, const TLeadBytes& LeadBytes);
// Removes one trailing "\" (a trail byte 0x5C is not a backslash).
std::string RemoveBackslash(const std::string& S, const TLeadBytes& LeadBytes);
// As RemoveBackslash, but a lone "\" and a drive root such as "C:\" stay.
std::string RemoveBackslashUnlessRoot(const std::string& S, const TLeadBytes& LeadBytes);
// Trims S and encloses it in double quotes when it contains a space and is not quoted yet.
std::string AddQuotes(const std::string& S, const TLeadBytes& LeadBytes);
// Removes every leading and every trailing double quote.
std::string RemoveQuotes(const std::string& S);
// Removes characters <= space at both ends.
std::string TrimCtl(const std::string& S);

// Replaces every FromStr in S, left to right, without rescanning inserted text.
void StringChange(std::string& S, const std::string& FromStr, const std::string& ToStr);
// StringChange that counts the replacements; with LeadBytes, a double-byte character's trail
// byte is never the start of a match.
int StringChangeEx(std::string& S, const std::string& FromStr, const std::string& ToStr, const TLeadBytes* LeadBytes);
// Appends "." unless S is empty or ends in a character whose code is "." or below (".", "!",
// ",", space and the like).
std::string AddPeriod(const std::string& S);
// Deletes "&" characters; "&&" becomes "&".
std::string RemoveAccelChar(const std::string& S, const TLeadBytes& LeadBytes);
bool ContainsLeadByte(std::string_view S, const TLeadBytes& LeadBytes);

// Replaces "%" and two hexadecimal digits with the character of that code. Returns False at the
// first "%" not followed by two hex digits; S then holds the text converted so far followed by
// the unconverted rest.
bool ConvertPercentStr(std::string& S);
// The same decoding outside constants in braces; stops silently at the first bad "%" or at an
// unclosed constant.
void ConvertPercentStrOutsideConsts(std::string& S, const TLeadBytes& LeadBytes);

// S[Start] is the "{" opening a constant. Returns the position after its closing "}", Start + 2
// for the escape "{{", or 0 when the constant is not closed.
size_t SkipPastConst(std::string_view S, size_t Start, const TLeadBytes& LeadBytes);
// The position of the first Ch outside constants; 0 when absent or a constant is unclosed.
size_t ConstPos(char Ch, std::string_view S, const TLeadBytes& LeadBytes);

// The command tail of a full command line: what follows the program name (which ends at the
// first space outside double quotes) and the spaces after it.
std::string GetCmdTail(const std::string& CommandLine);
// The parameters of a command tail, as ParamStr (1), ParamStr (2)... return them.
std::vector<std::string> SplitCmdTail(const std::string& CmdTail);
// One parameter holds at most this many characters; the excess is dropped.
constexpr size_t MaxParamLength = 4096;

// Converts S as a whole: decimal, or hexadecimal after "$", with an optional sign; the value must
// fit 32 bits (hexadecimal values up to $FFFFFFFF wrap to negative numbers).
bool TryStrToInt(std::string_view S, int32_t& Value);
// The conversion GetIniInt applies to the value it read: Default when the text is empty or does
// not convert, or when Min <> Max and the value lies outside Min..Max.
int32_t IniStrToInt(const std::string& S, int32_t Default, int32_t Min, int32_t Max);
// Whether an INI file's text holds an entry: a line other than a blank one, a section header or a
// comment.
bool IniTextHasEntries(const std::string& Text);

#ifdef _WIN32
// The same, over the system's lead-byte set.
std::string AddBackslash(const std::string& S);
std::string RemoveBackslash(const std::string& S);
std::string RemoveBackslashUnlessRoot(const std::string& S);
std::string AddQuotes(const std::string& S);
std::string RemoveAccelChar(const std::string& S);
// Asks the system (IsDBCSLeadByte).
bool ContainsLeadByte(std::string_view S);
#endif

} // namespace vs
