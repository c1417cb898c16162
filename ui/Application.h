// The application object of the Win32 form layer: title, main window, the message loop with
// the keyboard's dialog navigation, message boxes and the standard error display.
#pragma once
#include <windows.h>

#include <exception>
#include <string>

namespace vs::ui {

class TForm;

class TApplication {
public:
    static TApplication& Instance();
    std::string Title = "Setup";
    HWND MainWindow = nullptr; // owner of message boxes and of the setup's child forms
    TForm* MainForm = nullptr;

    // A silent run with /SUPPRESSMSGBOXES: boxes are not shown but answered (SuppressedAnswer).
    bool SuppressMessageBoxes = false;

    // Shows a box and returns the pressed button; every box and its answer go into the log.
    // While boxes are suppressed, answers suppressedAnswer instead, or with 0 the box's default.
    int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags, int suppressedAnswer = 0);
    // The owner of message boxes.
    HWND BoxOwner() const;
    // The standard error display: the exception's text with a full stop added, in a box with
    // the stop icon titled with Title. The silent abort shows nothing.
    void ShowException(const std::exception& e);
    // Handles all pending window messages, for long operations on the one thread.
    void ProcessMessages();
    // Waits for one message and handles it.
    void HandleMessage();
    // The message loop: runs until Terminate. An exception escaping a handler is shown and the
    // loop goes on.
    void Run();
    void Terminate();
    bool Terminated() const { return TerminateFlag; }
    // Starts over (tests run several applications in one process).
    void Reset();
    // Brings the main window, or the window it owns that is in front, to the foreground.
    void BringToFront();

private:
    void Dispatch(MSG& msg);
    bool TerminateFlag = false;
};

} // namespace vs::ui
