/*
 * Collects messages in the order they are reported and counts the errors among them, so that a
 * caller can gather many problems before ThrowIfErrors stops the work; warnings alone never make
 * it throw.
 */
#include "compiler/Diagnostics.h"

namespace vs {

std::string FormatDiagnostic(const TDiagnostic& d)
{
    std::string s = d.Pos.File.empty() ? "vsc" : d.Pos.File;
    if (d.Pos.Line != 0) {
        s += ':' + std::to_string(d.Pos.Line);
        if (d.Pos.Column != 0)
            s += ':' + std::to_string(d.Pos.Column);
    }
    s += d.Severity == TSeverity::Error ? ": error: " : ": warning: ";
    s += d.Message;
    return s;
}

void TDiagnostics::Error(const TSourcePos& pos, std::string message)
{
    List.push_back({TSeverity::Error, pos, std::move(message)});
    ++Errors;
}

void TDiagnostics::Warning(const TSourcePos& pos, std::string message)
{
    List.push_back({TSeverity::Warning, pos, std::move(message)});
}

std::string TDiagnostics::Text() const
{
    std::string s;
    for (const TDiagnostic& d : List)
        s += FormatDiagnostic(d) + '\n';
    return s;
}

void TDiagnostics::ThrowIfErrors() const
{
    if (Errors != 0)
        throw EProjectError(std::to_string(Errors) + (Errors == 1 ? " error" : " errors") + " in the project");
}

} // namespace vs
