// End-to-end support for the uninstaller: placing it as an installation does (the program with
// its messages block), and running it while answering the boxes of both of its runs (the first
// run starts a copy of itself from the temporary folder, which shows the later boxes).
#pragma once
#include <windows.h>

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
};

// Runs CommandLine with TempDir as its temporary folder until it and its copy have ended.
// Message boxes are answered with Answers in turn (the first button once they run out).
TUninstallRun RunUninstaller(const std::string& CommandLine, const std::string& TempDir,
                             const std::vector<std::string>& Answers = {});

// Waits (up to 30 s) until Condition holds; false when it never did.
bool WaitUntil(const std::function<bool()>& Condition);

} // namespace vs::test
