// The application object of the Win32 form layer: title, owner window, message boxes and
// the standard error display. Later parts of the program extend it.
#pragma once
#include <windows.h>

#include <exception>
#include <string>

namespace vs::ui {

class TApplication {
public:
    static TApplication& Instance();
    std::string Title = "Setup";
    HWND MainWindow = nullptr; // owner of message boxes once a main form exists

    int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags);
    // The standard error display: the exception's text with a full stop added, in a box with
    // the stop icon titled with Title. The silent abort shows nothing.
    void ShowException(const std::exception& e);
    // Handles all pending window messages, for long operations on the one thread.
    void ProcessMessages();
};

} // namespace vs::ui
