// The Win32 test harness: starts programs under test, watches the message boxes and dialogs they
// open, reads and answers them through real window messages, and takes screenshots.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vs::test {

using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;

// A program started for a test; killed on destruction if it still runs.
class TTestProcess {
public:
    // Starts CommandLine (program and arguments, quoted as needed) in Directory (empty: the
    // current one). Raises std::runtime_error when the program cannot be started.
    TTestProcess(const std::string& commandLine, const std::string& directory = "");
    ~TTestProcess();
    TTestProcess(const TTestProcess&) = delete;
    TTestProcess& operator=(const TTestProcess&) = delete;

    DWORD Id() const { return Info.dwProcessId; }
    bool Running() const;
    // Waits for the end; returns the exit code, or nothing when the time ran out.
    std::optional<DWORD> Wait(Ms timeout = 30s);
    void Kill();

private:
    PROCESS_INFORMATION Info{};
};

struct TButtonInfo {
    HWND Handle;
    int Id;
    std::string Text; // as shown, with "&" accelerators removed
};

// Any visible child window: its class, its text (WM_GETTEXT, accelerators kept), id and style.
struct TControlInfo {
    HWND Handle;
    std::string ClassName;
    std::string Text;
    int Id;
    LONG Style;
};

// A top-level window of the process under test: a message box or a dialog.
struct TWindowInfo {
    HWND Handle = nullptr;
    std::string ClassName;
    std::string Caption;
    std::vector<std::string> Texts; // the non-empty static texts, in child order
    std::vector<TButtonInfo> Buttons;
    std::vector<TControlInfo> Controls; // every visible child, in child order
    // The first visible control of that class (case-insensitive) whose text contains Part.
    const TControlInfo* FindControl(const std::string& className, const std::string& part = "") const;
    bool HasText(const std::string& part) const; // some visible static text contains Part
    // All static texts joined by line breaks: a message box's message.
    std::string Text() const;
    bool IsMessageBox() const { return ClassName == "#32770"; }
};

// The visible top-level windows of a process, read fresh; with ProcessTreeWindows also those of
// the processes it started and theirs (a loader's setup program).
std::vector<TWindowInfo> ProcessWindows(DWORD processId);
std::vector<TWindowInfo> ProcessTreeWindows(DWORD processId);
TWindowInfo ReadWindow(HWND window);

// Waits until Condition holds (re-checked every 20 ms); false after the time-out.
bool WaitUntil(const std::function<bool()>& condition, Ms timeout = 30s);

// Waits until the process, or one it started, shows a window for which Match is true (default: any dialog of class
// "#32770"); nothing when the time ran out or the process ended first.
std::optional<TWindowInfo> WaitForWindow(const TTestProcess& process, Ms timeout = 30s,
                                         const std::function<bool(const TWindowInfo&)>& match = {});

// Presses the button whose text (accelerators removed, case-insensitive) is ButtonText, the way a
// click does: the dialog gets WM_COMMAND from that button. False when no such button exists.
bool PressButton(const TWindowInfo& window, const std::string& buttonText);

// Clicks a check box, radio button or push button the way the mouse does (BM_CLICK, posted),
// found by its text without accelerators. False when no such control is visible.
bool ClickControl(const TWindowInfo& window, const std::string& text);

// Waits until the process (or one it started: a loader's setup program) shows a top-level window of
// class ClassName for which Match holds (re-read each time); nothing when the time ran out or the
// process ended.
std::optional<TWindowInfo> WaitForClass(const TTestProcess& process, const std::string& className,
                                        const std::function<bool(const TWindowInfo&)>& match = {}, Ms timeout = 30s);

// The whole screen as 8-bit RGB rows, top to bottom (empty when the screen could not be read).
struct TScreenImage {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;
    const uint8_t* Pixel(int x, int y) const { return Rgb.data() + (static_cast<size_t>(y) * Width + x) * 3; }
};
TScreenImage CaptureScreen();
// A window kept above all others while it lives: its pixels are read off the one display that every
// shard's windows share, and each shard's wizard is centred on it.
class TKeptOnTop {
public:
    explicit TKeptOnTop(HWND w) : Window(w) { Place(HWND_TOPMOST); }
    ~TKeptOnTop() { Place(HWND_NOTOPMOST); }
    TKeptOnTop(const TKeptOnTop&) = delete;
    TKeptOnTop& operator=(const TKeptOnTop&) = delete;

private:
    void Place(HWND where) { SetWindowPos(Window, where, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }
    HWND Window;
};
bool SavePng(const TScreenImage& image, const std::string& fileName);
// Saves the whole screen as a PNG file; false when the screen could not be read or written.
bool SaveScreenshot(const std::string& fileName);

// Where tests put screenshots and other files for review: a folder beside the test program.
std::string ArtifactDir();
// The folder of the running test program, with a trailing backslash.
std::string ProgramDir();

// Makes Wine report a Windows version ("win98", "win2k", "winxp", "win7", ...) to one program,
// named by its file name, while this object lives; the earlier setting is restored afterwards.
class TWindowsVersionScope {
public:
    TWindowsVersionScope(const std::string& exeName, const std::string& version);
    ~TWindowsVersionScope();
    TWindowsVersionScope(const TWindowsVersionScope&) = delete;
    TWindowsVersionScope& operator=(const TWindowsVersionScope&) = delete;

private:
    std::string KeyName;
    std::optional<std::string> Previous;
};

} // namespace vs::test
