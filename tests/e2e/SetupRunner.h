// End-to-end test support: compile a project with the Windows build of the setup compiler,
// run the setup program on it, and look at what it shows and leaves behind.
#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Harness.h"

namespace vs::test {

// A fresh directory under the system's temporary folder, removed with its contents at the end.
class TTestDir {
public:
    explicit TTestDir(const std::string& name);
    ~TTestDir();
    TTestDir(const TTestDir&) = delete;
    TTestDir& operator=(const TTestDir&) = delete;
    const std::string& Path() const { return Dir; }
    std::string operator/(const std::string& rel) const { return Dir + "\\" + rel; }
    void WriteFile(const std::string& rel, const std::string& bytes) const;
    std::string ReadFile(const std::string& rel) const;
    // Names of the entries directly inside the directory (no "." and "..").
    std::vector<std::string> List(const std::string& rel = "") const;

private:
    std::string Dir;
};

// A compiled setup: SETUP.0 and a copy of setup.exe under a name of its own (the name Wine's
// per-program settings, such as the reported Windows version, are keyed by).
struct TBuiltSetup {
    std::string Dir;
    std::string ExeName;
    std::string ExePath() const { return Dir + "\\" + ExeName; }
    std::string DataPath() const { return Dir + "\\SETUP.0"; }
};

// Writes project.toml (and further files: relative name -> bytes) into Work, compiles it into
// Work\out with vsc.exe and copies the setup program there as ExeName: setup.exe, or Program (a
// path relative to the test program's folder). Failures are test failures (the compiler's
// output is shown); the result is empty then.
std::optional<TBuiltSetup> BuildSetup(const TTestDir& work, const std::string& project, const std::string& exeName,
                                      const std::map<std::string, std::string>& files = {},
                                      const std::string& program = "..\\setup\\setup.exe",
                                      const std::string& vscArguments = "");

// Sets an environment variable for as long as the object lives (children inherit it).
class TEnvScope {
public:
    TEnvScope(const char* name, const std::string& value);
    ~TEnvScope();
    TEnvScope(const TEnvScope&) = delete;
    TEnvScope& operator=(const TEnvScope&) = delete;

private:
    const char* Name;
    std::optional<std::string> Old;
};

// Compiles the project into one file, Work\out\setup.exe: the loader, the setup program
// (build/win32/setup/setup.exe, or the program named) and all data.
std::optional<TBuiltSetup> BuildSingleFileSetup(const TTestDir& work, const std::string& project,
                                                const std::string& setupProgram = "",
                                                const std::map<std::string, std::string>& files = {});

// The outcome of one run of a setup whose first message box is answered.
struct TSetupRun {
    std::optional<TWindowInfo> Box; // the first message box, as it was shown
    std::vector<TWindowInfo> Boxes; // every message box, in the order shown
    std::vector<std::string> TempWhileBoxShown; // the temporary folder meanwhile, two levels deep
    std::optional<DWORD> ExitCode;
};

// Runs the setup with Arguments; its temporary files go to TempDir. When a message box appears,
// Answer presses buttons on it (by default the first button) until the program ends.
TSetupRun RunSetupProgram(const TBuiltSetup& setup, const std::string& arguments, const std::string& tempDir,
                          const std::vector<std::string>& answers = {});

// Names of the entries directly inside a directory (no "." and "..").
std::vector<std::string> ListDir(const std::string& dir);

// Whole files.
std::string ReadWholeFile(const std::string& name);
void WriteWholeFile(const std::string& name, const std::string& bytes);

} // namespace vs::test
