// End-to-end support for the uninstaller: placing it as an installation does (the program with
// its messages block), and running it while answering the boxes of both of its runs (the first
// run starts a copy of itself from the temporary folder, which shows the later boxes).
#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Harness.h"

namespace vs::test {

// The built uninstaller program.
std::string UninstallerProgram();

// Writes the uninstaller to Exe with the messages block of a language (a messages file image)
// appended; with Detached the block goes to the .msg file beside it instead.
void PlaceUninstaller(const std::string& Exe, const std::string& MessagesImage, bool Detached = false);

struct TUninstallRun {
    std::optional<DWORD> ExitCode;
    std::vector<TWindowInfo> Boxes; // every message box shown, in order
    // The other windows of the uninstaller while each box was shown (its progress window).
    std::vector<std::vector<TWindowInfo>> WindowsBehindBoxes;
    // The position of the progress bar among those windows in percent, -1 without one.
    std::vector<int> ProgressBehindBoxes;
};

// Runs CommandLine with TempDir as its temporary folder until it and every process it started
// (the uninstaller's copy, or the uninstaller when CommandLine is a program that starts it) ended.
// Message boxes are answered with Answers in turn (the first button once they run out).
TUninstallRun RunUninstaller(const std::string& CommandLine, const std::string& TempDir,
                             const std::vector<std::string>& Answers = {});


// Every file and directory under Dir (directories with a trailing backslash), relative to it.
std::vector<std::string> ListTree(const std::string& Dir);
bool RegKeyExists(HKEY Root, const std::string& Key);

} // namespace vs::test
