#include "ui/Application.h"

#include "system/CmnFunc2.h"
#include "system/Exceptions.h"
#include "system/RunLog.h"
#include "ui/Form.h"
#include "ui/MsgBoxAnswer.h"

namespace vs::ui {

TApplication& TApplication::Instance() {
    static TApplication app;
    return app;
}

int TApplication::ShowMessageBox(const std::string& text, const std::string& caption, UINT flags,
                                 int suppressedAnswer) {
    Log("Message box: " + OneLine(text));
    if (SuppressMessageBoxes) {
        const int answer = suppressedAnswer ? suppressedAnswer : SuppressedAnswer(flags);
        Log("Message box suppressed; answer: " + ButtonName(answer));
        return answer;
    }
    const int answer = MessageBoxA(BoxOwner(), text.c_str(), caption.c_str(), flags);
    Log("Answer: " + ButtonName(answer));
    return answer;
}

HWND TApplication::BoxOwner() const {
    // The window in front when it is one the main window owns (the wizard), so that a box keeps
    // it from being used meanwhile; else the main window.
    HWND active = GetActiveWindow();
    if (active && MainWindow && GetWindow(active, GW_OWNER) == MainWindow && IsWindowVisible(active)) return active;
    return MainWindow;
}

void TApplication::ShowException(const std::exception& e) {
    if (dynamic_cast<const EAbort*>(&e)) return;
    ShowMessageBox(AddPeriod(e.what()), Title, MB_OK | MB_ICONSTOP);
}

void TApplication::Dispatch(MSG& msg) {
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN || msg.message == WM_CHAR ||
        msg.message == WM_SYSCHAR || msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
        HWND root = GetAncestor(msg.hwnd, GA_ROOT);
        if (auto* form = dynamic_cast<TForm*>(TControl::FromHandle(root))) {
            if (form->PreTranslateKey(msg)) return;
            if (IsDialogMessageA(root, &msg)) return;
        }
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Left for the loop that waits for it.
            TerminateFlag = true;
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        Dispatch(msg);
    }
}

void TApplication::HandleMessage() {
    MSG msg;
    BOOL r = GetMessageA(&msg, nullptr, 0, 0);
    if (r <= 0) {
        TerminateFlag = true;
        return;
    }
    try {
        Dispatch(msg);
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

void TApplication::Run() {
    while (!TerminateFlag) HandleMessage();
}

void TApplication::Terminate() {
    if (!TerminateFlag) PostQuitMessage(0);
    TerminateFlag = true;
}

void TApplication::Reset() {
    TerminateFlag = false;
    MainForm = nullptr;
    MainWindow = nullptr;
    // A quit message left by an earlier run would end the next one at once.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

void TApplication::BringToFront() {
    if (!MainWindow) return;
    HWND front = GetLastActivePopup(MainWindow);
    SetForegroundWindow(front ? front : MainWindow);
}

} // namespace vs::ui
