// The compiler's messages about a project, formatted like a C compiler's
// ("file:line:column: error: text") so that editors can jump to them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "system/Exceptions.h"

namespace vs {

// A place in a project file; Line and Column count from 1, 0 means unknown.
struct TSourcePos {
    std::string File;
    uint32_t Line = 0;
    uint32_t Column = 0;
};

enum class TSeverity { Warning, Error };

struct TDiagnostic {
    TSeverity Severity = TSeverity::Error;
    TSourcePos Pos;
    std::string Message;
};

std::string FormatDiagnostic(const TDiagnostic& d);

// The project has errors; the diagnostics were already collected (and usually printed).
class EProjectError : public Exception {
public:
    using Exception::Exception;
};

class TDiagnostics {
public:
    void Error(const TSourcePos& pos, std::string message);
    void Warning(const TSourcePos& pos, std::string message);
    size_t ErrorCount() const { return Errors; }
    bool HasErrors() const { return Errors != 0; }
    const std::vector<TDiagnostic>& Items() const { return List; }
    // All messages, one a line, in the order they were found.
    std::string Text() const;
    // Raises EProjectError when an error was reported.
    void ThrowIfErrors() const;

private:
    std::vector<TDiagnostic> List;
    size_t Errors = 0;
};

} // namespace vs
