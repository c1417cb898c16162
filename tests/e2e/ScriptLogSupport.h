// What the script tests share: English message texts, text replacement, and the Pascal helpers
// their scripts report with (Log appends a line to the file in the global LogName, B spells a
// Boolean as 1 or 0, Joined lists an array as "N:[a][b]...").
#pragma once
#include <string>

#include "setupdata/EnglishMessages.h"

namespace vs::test {

inline std::string English(TSetupMessageID id) { return EnglishMessageTexts()[id]; }

inline std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size())) s.replace(i, from.size(), to);
    return s;
}

// The helpers, with LogName set to LogFile (a Pascal string constant's text).
inline std::string ScriptLogHelpers(const std::string& logFile) {
    return Replace(R"(
const
  LogName = '@LOG@';

procedure Log(const S: String);
begin
  SaveStringToFile(LogName, S + #13#10, True);
end;

function B(V: Boolean): String;
begin
  if V then Result := '1' else Result := '0';
end;

function Joined(const A: TArrayOfString): String;
var I: Integer;
begin
  Result := IntToStr(GetArrayLength(A)) + ':';
  for I := 0 to GetArrayLength(A) - 1 do Result := Result + '[' + A[I] + ']';
end;
)",
                   "@LOG@", logFile);
}

} // namespace vs::test
