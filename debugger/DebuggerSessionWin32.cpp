#include "debugger/DebuggerSessionWin32.h"

#include <io.h>

#include "script/DebugRequest.h"
#include "system/Exceptions.h"

namespace vs::debugger {

namespace {

constexpr UINT PromptMessage = WM_APP + 1;
constexpr const char* WindowClass = "TVellDebuggerHost";

std::string CopyDataText(LPARAM lParam)
{
    const auto* cd = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    return cd->lpData ? std::string(static_cast<const char*>(cd->lpData), cd->cbData) : std::string();
}

} // namespace

TSession::TSession(std::FILE* in, std::FILE* out, std::string debugInfo) : In(in), Out(out), DebugInfo(std::move(debugInfo))
{
    if (!DebugInfo.empty()) Symbols.emplace(script::ReadDebugInfo(DebugInfo));
    WNDCLASSA wc{};
    wc.lpfnWndProc = &TSession::WndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = WindowClass;
    RegisterClassA(&wc);
    Window = CreateWindowExA(0, WindowClass, "vsdbg", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!Window) throw Exception("cannot create the debugger's window");
    SetWindowLongPtrA(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TSession::~TSession()
{
    if (Window) DestroyWindow(Window);
    if (Process) CloseHandle(Process);
}

void TSession::Line(const std::string& text)
{
    std::fprintf(Out, "%s\n", text.c_str());
    std::fflush(Out);
}

DWORD TSession::Run(const std::string& setupExe, const std::string& arguments)
{
    Prompt(false);
    if (Quitting) return 1;
    std::string cmd = "\"" + setupExe + "\" /DEBUGWND=" + std::to_string(reinterpret_cast<uintptr_t>(Window));
    if (!arguments.empty()) cmd += " " + arguments;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        throw Exception("cannot start \"" + setupExe + "\" (error " + std::to_string(GetLastError()) + ")");
    CloseHandle(pi.hThread);
    Process = pi.hProcess;
    for (;;) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) return 1;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if (MsgWaitForMultipleObjects(1, &Process, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0) break;
    }
    DWORD code = 0;
    GetExitCodeProcess(Process, &code);
    Line("exit code " + std::to_string(code));
    return code;
}

LRESULT CALLBACK TSession::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<TSession*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(wnd, msg, wParam, lParam);
    try {
        return self->Handle(msg, wParam, lParam);
    } catch (const Exception& e) {
        self->Line("error: " + e.Message);
        return 0;
    }
}

LRESULT TSession::Handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case script::DebugMsgConnected:
        Client = reinterpret_cast<HWND>(wParam);
        Line("connected");
        // The debug information must be there before setup loads the script.
        if (!DebugInfo.empty()) Request(script::DebugDataScriptInfo, DebugInfo);
        return 0;
    case script::DebugMsgClosed:
        Line("closed");
        Client = nullptr;
        return 0;
    case script::DebugMsgPaused:
    case script::DebugMsgPassing:
    case script::DebugMsgScriptError:
        return Notification(msg, static_cast<int>(wParam), static_cast<int32_t>(lParam));
    case WM_COPYDATA: {
        const auto* cd = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (cd->dwData == script::DebugDataAnswer) Answer = CopyDataText(lParam);
        else if (cd->dwData == script::DebugDataErrorText) Answer = CopyDataText(lParam);
        return 1;
    }
    case PromptMessage:
        if (PromptPending) {
            PromptPending = false;
            Prompt(true);
        }
        return 0;
    }
    return DefWindowProcA(Window, msg, wParam, lParam);
}

std::string TSession::Describe(int kind, int32_t position) const
{
    if (kind == script::DebugKindScript) return Symbols ? Symbols->Where(position) : "line " + std::to_string(position);
    return std::string(script::DebugKindName(kind)) + " " + std::to_string(position);
}

bool TSession::BreakAt(int kind, int32_t position) const
{
    for (const TBreak& b : Breaks)
        if (b.Kind == kind && b.Position == position) return true;
    return false;
}

LRESULT TSession::Notification(UINT msg, int kind, int32_t position)
{
    if (Detached) return 0;
    const bool script = kind == script::DebugKindScript;
    bool pause = false;
    std::string text;
    if (msg == script::DebugMsgScriptError) {
        // The error's text came just before, as data 0x701.
        text = "error " + Describe(kind, position) + ": " + Answer;
    } else {
        pause = BreakAt(kind, position) || (msg == script::DebugMsgPaused && script && Mode != TMode::Run);
        text = (msg == script::DebugMsgPassing ? "passing " : script ? "line " : "entry ") + Describe(kind, position);
    }
    if (pause) text += " [paused]";
    Line(text);
    if (!pause) return 0;
    PausedLine = script ? position : -1;
    // The prompt runs once this message has been answered and setup waits in its pause.
    PromptPending = true;
    PostMessageA(Window, PromptMessage, 0, 0);
    return 1;
}

std::string TSession::Request(unsigned code, const std::string& data)
{
    if (!Client) throw Exception("setup is not connected");
    COPYDATASTRUCT cd{};
    cd.dwData = code;
    cd.cbData = static_cast<DWORD>(data.size());
    cd.lpData = const_cast<char*>(data.data());
    Answer.clear();
    const LRESULT r = SendMessageA(Client, WM_COPYDATA, reinterpret_cast<WPARAM>(Window), reinterpret_cast<LPARAM>(&cd));
    return r == 2 ? "error: " + Answer : Answer;
}

void TSession::Prompt(bool started)
{
    // Someone typing sees where commands are read; a command file or pipe does not.
    const bool typing = _isatty(_fileno(In));
    char buffer[4096];
    for (;;) {
        if (typing) std::fputs("(vsdbg) ", stderr);
        if (!std::fgets(buffer, sizeof buffer, In)) break;
        try {
            const std::optional<TCommand> c = ParseCommand(buffer);
            if (c && Execute(*c, started)) return;
        } catch (const Exception& e) {
            Line("error: " + e.Message);
        }
    }
    // The commands ran out: setup goes on by itself.
    if (started) {
        TCommand detach;
        detach.Kind = TCommand::Detach;
        Execute(detach, true);
    }
}

bool TSession::Execute(const TCommand& c, bool started)
{
    switch (c.Kind) {
    case TCommand::Break:
        if (Symbols && !Symbols->IsScriptFile(c.File)) throw Exception("\"" + c.File + "\" is not the script's file " + Symbols->FileName());
        Breaks.push_back({script::DebugKindScript, c.Line});
        Line("break " + Describe(script::DebugKindScript, c.Line));
        return false;
    case TCommand::BreakEntry:
        Breaks.push_back({c.EntryKind, c.Number});
        Line("break " + Describe(c.EntryKind, c.Number));
        return false;
    case TCommand::Help: std::fputs(CommandHelp(), Out); return false;
    case TCommand::Print: {
        if (!started) throw Exception("setup is not paused");
        if (!Symbols) throw Exception("no debug information (vsdbg --debug-info FILE)");
        const script::TVariableRequest r = Symbols->Resolve(c.Text, PausedLine);
        Line(Request(script::DebugDataEvaluateVariable, script::WriteVariableRequest(r)));
        return false;
    }
    case TCommand::Eval:
        if (!started) throw Exception("setup is not paused");
        Line(c.Text + " = " + Request(script::DebugDataEvaluateConstant, c.Text));
        return false;
    case TCommand::Step:
    case TCommand::Next:
    case TCommand::Continue:
        Mode = c.Kind == TCommand::Step ? TMode::Step : c.Kind == TCommand::Next ? TMode::Next : TMode::Run;
        if (started && Client) SendMessageA(Client, script::DebugMsgContinue, c.Kind == TCommand::Next ? 1 : 0, 0);
        return true;
    case TCommand::Detach:
        Line("detached");
        Detached = true;
        if (started && Client) SendMessageA(Client, script::DebugMsgEnd, 0, 0);
        Client = nullptr;
        return true;
    case TCommand::Quit:
        Line("quit");
        Quitting = Detached = true;
        if (Process) TerminateProcess(Process, 1);
        return true;
    }
    return false;
}

} // namespace vs::debugger
