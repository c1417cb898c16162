#include "setupscript/DebugClientWin32.h"

#include <windows.h>

#include <vector>

#include "script/DebugRequest.h"
#include "setupscript/ScriptRunner.h"
#include "run/ConstExpansion.h"
#include "run/RunState.h"
#include "system/Exceptions.h"
#include "ui/Application.h"

namespace vs::setup {

namespace {

struct TDebugState {
    bool Debugging = false;
    HWND DebuggerWnd = nullptr;
    HWND DebugClientWnd = nullptr;
    bool DebugContinue = false;
    bool DebugStepOver = false;
    std::string DebugScriptInfo;
};

TDebugState& State()
{
    static TDebugState s;
    return s;
}

void SendData(unsigned code, const std::string& text)
{
    TDebugState& s = State();
    if (!s.DebuggerWnd) return;
    COPYDATASTRUCT cd{};
    cd.dwData = code;
    cd.cbData = static_cast<DWORD>(text.size());
    cd.lpData = const_cast<char*>(text.data());
    SendMessageA(s.DebuggerWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(s.DebugClientWnd), reinterpret_cast<LPARAM>(&cd));
}

// Evaluation never runs script code and never creates folders.
LRESULT EvaluateConstant(const std::string& text)
{
    struct TMode {
        TMode() { Run().EvaluatingForDebugger = true; }
        ~TMode() { Run().EvaluatingForDebugger = false; }
    };
    std::string answer;
    LRESULT result = 1;
    try {
        TMode mode;
        answer = ExpandConstant(text);
    } catch (const Exception& e) {
        answer = e.Message;
        result = 2;
    }
    SendData(script::DebugDataAnswer, answer);
    return result;
}

LRESULT EvaluateVariable(const COPYDATASTRUCT& cd)
{
    std::string answer;
    LRESULT result = 2;
    const auto request = script::ParseVariableRequest(cd.lpData, cd.cbData);
    auto* runner = dynamic_cast<TScriptRunner*>(Run().CodeRunner);
    if (!request) answer = "Invalid variable request: " + std::to_string(cd.cbData) + " bytes instead of 148";
    else if (!runner) answer = "No script is loaded";
    else {
        try {
            answer = runner->GetVariableText(request->Kind, request->ProcNo, request->Index, request->FieldPath);
            result = 1;
        } catch (const Exception& e) {
            answer = e.Message;
        }
    }
    SendData(script::DebugDataAnswer, answer);
    return result;
}

LRESULT CopyData(const COPYDATASTRUCT& cd)
{
    const std::string data(static_cast<const char*>(cd.lpData), cd.lpData ? cd.cbData : 0);
    switch (cd.dwData) {
    case script::DebugDataEvaluateConstant: return EvaluateConstant(data);
    case script::DebugDataEvaluateVariable: return EvaluateVariable(cd);
    case script::DebugDataScriptInfo: State().DebugScriptInfo = data; return 1;
    }
    return 0;
}

LRESULT CALLBACK ClientWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TDebugState& s = State();
    try {
        switch (msg) {
        case script::DebugMsgEnd:
            s.Debugging = false;
            s.DebuggerWnd = nullptr;
            s.DebugContinue = true;
            PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
            return 0;
        case script::DebugMsgContinue:
            s.DebugContinue = true;
            s.DebugStepOver = wParam == 1;
            PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
            return 0;
        case WM_COPYDATA:
            return CopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        }
    } catch (const std::exception& e) {
        ui::TApplication::Instance().ShowException(e);
        return 0;
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

HWND CreateClientWindow()
{
    static const char* const ClassName = "TVellDebugClient";
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ClientWndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = ClassName;
        if (!RegisterClassA(&wc)) throw Exception("Cannot register the debugger's client window class");
        registered = true;
    }
    HWND wnd = CreateWindowExA(0, ClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!wnd) throw Exception("Cannot create the debugger's client window");
    return wnd;
}

// Disables the task's enabled top-level windows while paused and enables them again, with the
// application's title marked "[Paused] " meanwhile.
class TPausedState {
public:
    TPausedState()
    {
        ui::TApplication& app = ui::TApplication::Instance();
        Title = app.Title;
        EnumThreadWindows(GetCurrentThreadId(), &TPausedState::Disable, reinterpret_cast<LPARAM>(this));
        app.Title = "[Paused] " + Title;
        if (app.MainWindow) {
            char text[512] = {};
            GetWindowTextA(app.MainWindow, text, sizeof text);
            MainCaption = text;
            SetWindowTextA(app.MainWindow, ("[Paused] " + MainCaption).c_str());
        }
    }
    ~TPausedState()
    {
        for (HWND w : Disabled)
            if (IsWindow(w)) EnableWindow(w, TRUE);
        ui::TApplication& app = ui::TApplication::Instance();
        app.Title = Title;
        if (app.MainWindow && IsWindow(app.MainWindow)) SetWindowTextA(app.MainWindow, MainCaption.c_str());
    }
    TPausedState(const TPausedState&) = delete;
    TPausedState& operator=(const TPausedState&) = delete;

private:
    static BOOL CALLBACK Disable(HWND w, LPARAM self)
    {
        auto* p = reinterpret_cast<TPausedState*>(self);
        if (w != State().DebugClientWnd && IsWindowVisible(w) && IsWindowEnabled(w)) {
            EnableWindow(w, FALSE);
            p->Disabled.push_back(w);
        }
        return TRUE;
    }
    std::string Title, MainCaption;
    std::vector<HWND> Disabled;
};

} // namespace

bool Debugging() { return State().Debugging; }

const std::string& DebugScriptInfo() { return State().DebugScriptInfo; }

void StartDebugClient(uintptr_t hostWindow)
{
    TDebugState& s = State();
    s.Debugging = true;
    s.DebuggerWnd = reinterpret_cast<HWND>(hostWindow);
    // Focus and activation pass freely between setup's windows and the host's while paused.
    const DWORD hostThread = GetWindowThreadProcessId(s.DebuggerWnd, nullptr);
    if (hostThread && hostThread != GetCurrentThreadId()) AttachThreadInput(GetCurrentThreadId(), hostThread, TRUE);
    s.DebugClientWnd = CreateClientWindow();
    SendMessageA(s.DebuggerWnd, script::DebugMsgConnected, reinterpret_cast<WPARAM>(s.DebugClientWnd), 0);
}

void EndDebugClient()
{
    TDebugState& s = State();
    s.Debugging = false;
    if (s.DebuggerWnd) {
        SendMessageA(s.DebuggerWnd, script::DebugMsgClosed, 0, 0);
        s.DebuggerWnd = nullptr;
    }
    if (s.DebugClientWnd) {
        DestroyWindow(s.DebugClientWnd);
        s.DebugClientWnd = nullptr;
    }
}

void DebugNotify(unsigned Msg, int Kind, int32_t Position, bool& Result)
{
    TDebugState& s = State();
    if (!s.Debugging) return;
    s.DebugContinue = false;
    if (SendMessageA(s.DebuggerWnd, Msg, static_cast<WPARAM>(Kind), static_cast<LPARAM>(Position)) == 0) {
        Result = false;
        return;
    }
    TPausedState paused;
    while (!s.DebugContinue) {
        MSG m;
        const BOOL got = GetMessageA(&m, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // The run's own message loop must still see the quit.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    Result = s.DebugStepOver;
}

void DebugNotifyEntry(TSetupEntryKind Kind, size_t Index)
{
    if (!State().Debugging) return;
    const int kind = script::DebugKindOfEntry(Kind);
    if (kind < 0) return;
    const auto& numbers = Run().Data.EntryIndexes[Kind];
    const int32_t number = Index < numbers.size() ? numbers[Index] : static_cast<int32_t>(Index);
    bool ignored = false;
    DebugNotify(script::DebugMsgPaused, kind, number, ignored);
}

void InstallDebugHooks(TScriptRunner& Runner)
{
    Runner.OnPausedAtLine = [](int32_t position, bool& stepOver) {
        DebugNotify(script::DebugMsgPaused, script::DebugKindScript, position, stepOver);
    };
    Runner.OnPassingLine = [](int32_t position) {
        bool ignored = false;
        DebugNotify(script::DebugMsgPassing, script::DebugKindScript, position, ignored);
    };
    Runner.OnScriptException = [](const std::string& text, int32_t position) {
        if (!Debugging()) return;
        SendData(script::DebugDataErrorText, text);
        bool ignored = false;
        DebugNotify(script::DebugMsgScriptError, script::DebugKindScript, position, ignored);
    };
}

} // namespace vs::setup
