// One debugging session of vsdbg: a hidden window that setup.exe reports to ("/DEBUGWND="), the
// break points and stepping choice, and the command prompt while setup is paused.
#pragma once
#include <windows.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debugger/DebuggerCommands.h"

namespace vs::debugger {

class TSession {
public:
    // Commands come from In, every notification and answer goes to Out as one line. DebugInfo is
    // the script's debug information to hand to setup (empty: none, script lines are not reported).
    TSession(std::FILE* in, std::FILE* out, std::string debugInfo);
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // Reads the commands before the start (break points) up to the first step, next or continue,
    // starts "SETUP" /DEBUGWND=<window> Arguments and serves it until it ends. Returns its exit code.
    DWORD Run(const std::string& setupExe, const std::string& arguments);

private:
    enum class TMode { Run, Step, Next };
    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Notification(UINT msg, int kind, int32_t position);
    bool BreakAt(int kind, int32_t position) const;
    std::string Describe(int kind, int32_t position) const;
    // The prompt: commands until one lets setup go on. Before the start there is no setup to ask.
    void Prompt(bool started);
    // Carries out one command; true when setup goes on (or the session ends).
    bool Execute(const TCommand& c, bool started);
    // Sends a request to setup's client window; its answer, "error: " before a failure's text.
    std::string Request(unsigned code, const std::string& data);
    void Line(const std::string& text);

    std::FILE* In;
    std::FILE* Out;
    std::string DebugInfo;
    std::optional<TSymbols> Symbols;
    HWND Window = nullptr;
    HWND Client = nullptr; // setup's client window, while connected
    HANDLE Process = nullptr;
    TMode Mode = TMode::Run;
    bool Detached = false;
    bool Quitting = false;
    bool PromptPending = false;
    int32_t PausedLine = -1; // the script line of the pause, -1 at an entry
    std::string Answer;
    struct TBreak {
        int Kind; // 9: a script line
        int32_t Position;
    };
    std::vector<TBreak> Breaks;
};

} // namespace vs::debugger
