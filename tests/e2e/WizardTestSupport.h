// Walking a real setup's wizard through window messages, as a person would: wait for a page by
// its title, press buttons by their captions, answer message boxes, save screenshots.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "SetupRunner.h"

namespace vs::test {

// The wizard window of the process once a visible static text contains Title (for the outer
// pages: their heading); fails the test and returns nothing after the time-out.
std::optional<TWindowInfo> WaitForPage(const TTestProcess& p, const std::string& title, Ms timeout = 30s);
// Presses the wizard's button Caption and waits for the page titled NextTitle.
std::optional<TWindowInfo> Press(const TTestProcess& p, const TWindowInfo& wizard, const std::string& caption,
                                 const std::string& nextTitle);
// Walks a setup whose only choice page is the directory page from Welcome (Next, Next) to the
// page titled LastTitle (Ready, unless that page is disabled).
std::optional<TWindowInfo> WalkToReady(const TTestProcess& p, const std::string& lastTitle = "");
// The message box the process shows next (its text and caption are checked by the caller).
std::optional<TWindowInfo> WaitForBox(const TTestProcess& p, Ms timeout = 30s);
// Saves the screen as ArtifactDir()\Name.png.
void SaveArtifact(const std::string& name);
// Lets the window paint, saves the screen as above and the window alone
// as ArtifactDir()\pictures\Name.png (the pictures scripts/pictures puts into the README's
// gallery).
void SavePicture(const TWindowInfo& window, const std::string& name);
// A window's text (WM_GETTEXT), also of another process's window.
std::string WindowText(HWND w);
// The process's first top-level window of that class, visible or not (nullptr when there is none):
// "TWizardForm", "TMainForm".
HWND FindWindowOfClass(const TTestProcess& p, const char* className);

// List boxes of the process under test (the wizard's check lists and folder lists), read and
// clicked from outside. Items are read as Unicode: Wine passes another process's list box
// strings to ANSI callers unconverted.
std::string ListItem(HWND list, int i);
std::vector<std::string> ItemsOf(HWND list);
// The index of the first item whose text is Item, or -1.
int ListIndexOf(HWND list, const std::string& item);
// All items as "[a][b]..." for failure messages.
std::string ListItems(HWND list);
// Clicks (and double-clicks) an item with the mouse, posted as a person's clicks are.
void ClickItem(HWND list, int i);
void DoubleClickItem(HWND list, int i);

// Text of the project's run entry that starts the run probe: it appends its command line to
// Log and, with an event name, waits for that event.
std::string RunProbe();

// An event the test sets to let a waiting run probe end.
class TProbeEvent {
public:
    explicit TProbeEvent(const std::string& name);
    ~TProbeEvent();
    TProbeEvent(const TProbeEvent&) = delete;
    TProbeEvent& operator=(const TProbeEvent&) = delete;
    void Set();
    const std::string Name;

private:
    HANDLE Event;
};

} // namespace vs::test
