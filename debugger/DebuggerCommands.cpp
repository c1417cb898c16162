#include "debugger/DebuggerCommands.h"

#include <cctype>
#include <sstream>
#include <vector>

#include "system/AsciiText.h"
#include "system/Exceptions.h"

namespace vs::debugger {

namespace {

// A decimal number of at most 9 digits, or -1.
int32_t Number(const std::string& s)
{
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return -1;
    return static_cast<int32_t>(std::stol(s));
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TCommand ParseBreak(const std::vector<std::string>& words)
{
    TCommand c;
    if (words.size() == 4 && SameText(words[1], "entry")) {
        c.Kind = TCommand::BreakEntry;
        c.EntryKind = script::DebugKindFromName(words[2]);
        c.Number = Number(words[3]);
        if (c.EntryKind < 0 || c.EntryKind == script::DebugKindScript)
            throw Exception("unknown entry kind \"" + words[2] + "\" (directory, file, shortcut, ini, registry, "
                            "installdelete, uninstalldelete, run, uninstallrun)");
        if (c.Number < 0) throw Exception("the entry number \"" + words[3] + "\" is no number");
        return c;
    }
    if (words.size() != 2) throw Exception("usage: break FILE:LINE, break LINE or break entry KIND NUMBER");
    c.Kind = TCommand::Break;
    const size_t colon = words[1].rfind(':');
    c.File = colon == std::string::npos ? "" : words[1].substr(0, colon);
    c.Line = Number(colon == std::string::npos ? words[1] : words[1].substr(colon + 1));
    if (c.Line <= 0) throw Exception("\"" + words[1] + "\" names no line (FILE:LINE)");
    return c;
}

} // namespace

std::optional<TCommand> ParseCommand(const std::string& text)
{
    const std::string line(Trim(text));
    if (line.empty() || line[0] == '#') return std::nullopt;
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    const std::string verb = Lower(words[0]);
    // The argument as typed after the verb (eval keeps its blanks).
    const std::string rest(Trim(line.substr(words[0].size())));
    TCommand c;
    const auto simple = [&](TCommand::TKind k) {
        if (words.size() != 1) throw Exception("\"" + words[0] + "\" takes no argument");
        c.Kind = k;
        return c;
    };
    if (verb == "break" || verb == "b") return ParseBreak(words);
    if (verb == "step" || verb == "s") return simple(TCommand::Step);
    if (verb == "next" || verb == "n") return simple(TCommand::Next);
    if (verb == "continue" || verb == "c") return simple(TCommand::Continue);
    if (verb == "detach") return simple(TCommand::Detach);
    if (verb == "quit" || verb == "q") return simple(TCommand::Quit);
    if (verb == "help" || verb == "?") return simple(TCommand::Help);
    if (verb == "print" || verb == "p") {
        if (words.size() != 2) throw Exception("usage: print NAME or print NAME.FIELD");
        c.Kind = TCommand::Print;
        c.Text = words[1];
        return c;
    }
    if (verb == "eval" || verb == "e") {
        if (rest.empty()) throw Exception("usage: eval TEXT (e.g. eval {app})");
        c.Kind = TCommand::Eval;
        c.Text = rest;
        return c;
    }
    throw Exception("unknown command \"" + words[0] + "\" (help lists the commands)");
}

const char* CommandHelp()
{
    return "break FILE:LINE      pause when the script reaches that line (break LINE: the script's file)\n"
           "break entry KIND N   pause before entry N (in the project's order) of a kind: directory, file,\n"
           "                     shortcut, ini, registry, installdelete, uninstalldelete, run, uninstallrun\n"
           "step                 go on and pause at the next script line (into called functions)\n"
           "next                 go on and pause at the next line of this function or its callers\n"
           "continue             go on until a break point\n"
           "print NAME[.FIELD]   a parameter or local of the paused function, or a global\n"
           "eval TEXT            expand the constants of TEXT as setup would (e.g. eval {app})\n"
           "detach               end debugging: setup runs on by itself\n"
           "quit                 end setup and the debugger\n";
}

std::string TSymbols::FileName() const { return BaseName(Info.File); }

std::string TSymbols::Where(int32_t line) const { return FileName() + ":" + std::to_string(line); }

bool TSymbols::IsScriptFile(const std::string& file) const
{
    return file.empty() || SameText(file, Info.File) || SameText(BaseName(file), FileName());
}

int32_t TSymbols::ProcOfLine(int32_t line) const
{
    for (size_t p = 0; p < Info.Procs.size(); ++p)
        for (const auto& l : Info.Procs[p].Lines)
            if (static_cast<int32_t>(l.Line) == line) return static_cast<int32_t>(p);
    return -1;
}

script::TVariableRequest TSymbols::Resolve(const std::string& expression, int32_t line) const
{
    const size_t dot = expression.find('.');
    const std::string name = expression.substr(0, dot);
    script::TVariableRequest r;
    r.FieldPath = dot == std::string::npos ? "" : expression.substr(dot + 1);
    if (r.FieldPath.size() > 128) throw Exception("the field path of \"" + expression + "\" is longer than 128 characters");
    const auto find = [&](const std::vector<script::TDebugVar>& vars) -> int32_t {
        for (size_t i = 0; i < vars.size(); ++i)
            if (SameText(vars[i].Name, name)) return static_cast<int32_t>(i);
        return -1;
    };
    const int32_t proc = line > 0 ? ProcOfLine(line) : -1;
    if (proc >= 0) {
        r.ProcNo = proc;
        if ((r.Index = find(Info.Procs[proc].Params)) >= 0) {
            r.Kind = 2;
            return r;
        }
        if ((r.Index = find(Info.Procs[proc].Locals)) >= 0) {
            r.Kind = 1;
            return r;
        }
    }
    r.Kind = 0;
    r.ProcNo = 0;
    if ((r.Index = find(Info.Globals)) >= 0) return r;
    throw Exception("no variable \"" + name + "\" here" +
                    (proc >= 0 && !Info.Procs[proc].Name.empty() ? " (in " + Info.Procs[proc].Name + " or the globals)" : ""));
}

} // namespace vs::debugger
