// The script runner: loads the setup's compiled script into the engine, offers it the host's
// functions and classes, and lets the program call the script's event functions by name (the
// TCodeRunner interface). Portable: what the user sees (the script-error box) and how external
// libraries are loaded come in through hooks and the platform's library loader.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "run/CodeRunner.h"
#include "script/ScriptEngine.h"

namespace vs::setup {

class TScriptRunner : public TCodeRunner {
public:
    // Registers what setup.exe offers scripts (AddSetupLibrary); more may be added to Host()
    // before LoadScript.
    TScriptRunner();
    ~TScriptRunner() override;

    script::THost& Host() { return HostFns; }
    script::TExec& Engine() { return Exec; }

    // Raises the load error with the runtime-error prefix, or "TScriptRunner.LoadScript failed".
    void LoadScript(const std::string& compiledScript, const std::string& debugInfo);

    bool ScriptFunctionExists(const std::string& Name) override;
    int EventForm(const std::string& Name) override;
    void CallProcedure(const std::string& Name, const TCodeArguments& Args, bool MustExist) override;
    bool CallBooleanFunction(const std::string& Name, const TCodeArguments& Args, bool MustExist, bool Default) override;
    std::string CallStringFunction(const std::string& Name, const TCodeArguments& Args, bool MustExist,
                                   const std::string& Default) override;

    // Kind 0 a global, 1 a local and 2 a parameter of the procedure now running (only when it is
    // ProcNo): "Name = value", with FieldPath followed into records.
    std::string GetVariableText(int Kind, int ProcNo, int Index, const std::string& FieldPath);

    // Hooks: the library name of a "dll" import (may change it); the debugger's positions; an
    // error the engine recorded; the script-error box ("Script error: %s.").
    std::function<void(std::string& LibraryName)> OnLibraryImport;
    std::function<void(int32_t Position, bool& StepOver)> OnPausedAtLine;
    std::function<void(int32_t Position)> OnPassingLine;
    std::function<void(const std::string& Text, int32_t Position)> OnScriptException;
    std::function<void(const std::string& Text)> ShowScriptErrorBox;
    // The wizard form for the script's WIZARDFORM (an object value of the host), or nil while
    // there is none.
    std::function<script::TValue()> WizardForm;

private:
    // Runs a script function; returns false (and shows the box when MustExist) when it is missing.
    bool CallScript(const std::string& Name, const TCodeArguments& Args, bool MustExist, bool isFunction, script::TValue& result);
    void ShowScriptError(const std::string& text);
    // The engine reached a source line while debugging: a pause or a passing position.
    void SourcePosition(int32_t line);
    script::THostFunction ImportDll(const std::string& name, const script::TSignature& sig);

    script::THost HostFns;
    script::TExec Exec;
    struct TLibraries;
    std::unique_ptr<TLibraries> Libraries;
};

// Loads a function of an external library for the engine ("dll:" imports): the platform's part.
// Raises EScriptLoadError when the library or the function is missing.
class TExternalLibraries {
public:
    TExternalLibraries();
    ~TExternalLibraries();
    script::THostFunction Bind(const std::string& library, const std::string& function, bool stdcall,
                               const script::TSignature& sig);

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};

} // namespace vs::setup
