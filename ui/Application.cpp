#include "ui/Application.h"

#include "system/CmnFunc2.h"
#include "system/Exceptions.h"

namespace vs::ui {

TApplication& TApplication::Instance() {
    static TApplication app;
    return app;
}

int TApplication::ShowMessageBox(const std::string& text, const std::string& caption, UINT flags) {
    return MessageBoxA(MainWindow, text.c_str(), caption.c_str(), flags);
}

void TApplication::ShowException(const std::exception& e) {
    if (dynamic_cast<const EAbort*>(&e)) return;
    ShowMessageBox(AddPeriod(e.what()), Title, MB_OK | MB_ICONSTOP);
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace vs::ui
