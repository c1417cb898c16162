// What the rest of the program asks of the installer's script: whether a function exists, and
// calls of procedures, Boolean functions and string functions by name. The runner that hosts the
// script engine implements this; `Run().CodeRunner` is none when the setup has no script.
//
// Behaviour every caller may rely on:
// - A function that the script lacks: with MustExist False the default is returned silently;
//   with MustExist True the runner shows its script-error box ("Script error: Could not call
//   proc.") and then also returns the default. Neither case raises.
// - An error inside the script propagates as an exception whose message begins with
//   "Runtime Error (at P:C):" and two line breaks, followed by the error's own message (P and C
//   are the engine's procedure number and code position). The exception keeps its class.
// - Calls may nest: a library function the script calls may lead to another script call.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vs::setup {

// One argument of a call: the parameter's name, which only documents the call, and its value.
struct TCodeArgument {
    std::string Name;
    std::variant<int32_t, std::string> Value;
};
// The arguments in the order the script function declares its parameters; empty for none.
using TCodeArguments = std::vector<TCodeArgument>;

class TCodeRunner {
public:
    virtual ~TCodeRunner() = default;

    // The compiled script defines a procedure or function of that name (any case).
    virtual bool ScriptFunctionExists(const std::string& Name) = 0;
    // Which of an event's declarations the script used: 0 its first, 1 the next (as the
    // compiler's list of events orders them).
    virtual int EventForm(const std::string&) { return 0; }
    virtual void CallProcedure(const std::string& Name, const TCodeArguments& Args, bool MustExist) = 0;
    virtual bool CallBooleanFunction(const std::string& Name, const TCodeArguments& Args, bool MustExist,
                                     bool Default) = 0;
    virtual std::string CallStringFunction(const std::string& Name, const TCodeArguments& Args, bool MustExist,
                                           const std::string& Default) = 0;
};

// The text that starts the message of an error raised out of a script call.
std::string ScriptRuntimeErrorPrefix(int32_t ProcNo, int32_t CodePos);

} // namespace vs::setup
