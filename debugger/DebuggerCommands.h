// The debugger host's portable part: its commands as typed, and the script's symbols from the debug
// information (source file, the procedure of a line, variables resolved by name).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "script/DebugRequest.h"
#include "script/ScriptProgram.h"

namespace vs::debugger {

struct TCommand {
    enum TKind { Break, BreakEntry, Step, Next, Continue, Print, Eval, Detach, Quit, Help } Kind = Help;
    std::string File; // Break: FILE:LINE (File may be empty: the script's file)
    int32_t Line = 0;
    int EntryKind = -1; // BreakEntry: the notification kind and the entry's number
    int32_t Number = 0;
    std::string Text; // Print: the variable; Eval: the text to expand
};

// Empty for a blank line or a comment ("#..."); raises Exception with the reason for anything else
// that is no command.
std::optional<TCommand> ParseCommand(const std::string& line);

// What "help" prints.
const char* CommandHelp();

class TSymbols {
public:
    explicit TSymbols(script::TDebugInfo info) : Info(std::move(info)) {}
    // The script's source file without its folder.
    std::string FileName() const;
    // "FILE:LINE" for a script position (its source line).
    std::string Where(int32_t line) const;
    // A file of a break command names the script's file: any case, with or without folder.
    bool IsScriptFile(const std::string& file) const;
    // The procedure whose code holds the line, or -1.
    int32_t ProcOfLine(int32_t line) const;
    // The request for NAME or NAME.FIELD...: a parameter or local of the procedure at Line (when
    // Line is a script position), else a global. Raises Exception for an unknown name.
    script::TVariableRequest Resolve(const std::string& expression, int32_t line) const;

private:
    script::TDebugInfo Info;
};

} // namespace vs::debugger
