#include "SetupRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "system/InstFunc.h"

namespace vs::test {
namespace {

std::string TempRoot() {
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, temp);
    return std::string(temp, n);
}

// The search starts at 3 to skip a drive root: for C:\a\b it creates C:\a, then C:\a\b. Results
// are ignored because a parent that already exists makes CreateDirectoryA fail too.
void MakeDirs(const std::string& path) {
    size_t pos = path.find('\\', 3);
    while (pos != std::string::npos) {
        CreateDirectoryA(path.substr(0, pos).c_str(), nullptr);
        pos = path.find('\\', pos + 1);
    }
    CreateDirectoryA(path.c_str(), nullptr);
}

} // namespace

// Keeps the name as a pointer, so the string must outlive the object. An unset variable leaves Old
// empty, and the destructor then removes the variable again.
TEnvScope::TEnvScope(const char* name, const std::string& value) : Name(name) {
    char old[32768];
    DWORD n = GetEnvironmentVariableA(name, old, sizeof old);
    if (n > 0 && n < sizeof old) Old = std::string(old, n);
    SetEnvironmentVariableA(name, value.c_str());
}

TEnvScope::~TEnvScope() { SetEnvironmentVariableA(Name, Old ? Old->c_str() : nullptr); }

std::string ReadWholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The process id keeps test programs running side by side apart; within one program, directories
// alive together need different names. Deleting first clears remains of an earlier process that
// had the same id.
TTestDir::TTestDir(const std::string& name)
    : Dir(TempRoot() + "vs-e2e-" + std::to_string(GetCurrentProcessId()) + "-" + name) {
    DelTree(Dir, true, true, true);
    MakeDirs(Dir);
}

TTestDir::~TTestDir() { DelTree(Dir, true, true, true); }

void TTestDir::WriteFile(const std::string& rel, const std::string& bytes) const {
    std::string full = *this / rel;
    MakeDirs(full.substr(0, full.find_last_of('\\')));
    WriteWholeFile(full, bytes);
}

std::string TTestDir::ReadFile(const std::string& rel) const { return ReadWholeFile(*this / rel); }

std::vector<std::string> TTestDir::List(const std::string& rel) const { return ListDir(rel.empty() ? Dir : *this / rel); }

// A directory that cannot be opened gives an empty list, just like an empty one. The order is
// whatever the file system returns.
std::vector<std::string> ListDir(const std::string& dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        std::string n = fd.cFileName;
        if (n != "." && n != "..") names.push_back(n);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

namespace {

// Writes the project and its files into Work and compiles it into Work\out; false (and a test
// failure showing the compiler's output) when that fails.
bool CompileProject(const TTestDir& work, const std::string& project, const std::map<std::string, std::string>& files,
                    const std::string& vscArguments) {
    work.WriteFile("project.toml", project);
    for (const auto& [name, bytes] : files) work.WriteFile(name, bytes);
    std::string log = work / "vsc.log";
    // The compiler's messages go to a file: the harness starts programs without a console.
    std::string cmd = "cmd.exe /c \"\"" + ProgramDir() + "..\\compiler\\vsc.exe\" \"" + (work / "project.toml") +
                      "\" -o \"" + (work / "out") + "\" " + vscArguments + " > \"" + log + "\" 2>&1\"";
    // Given more than two quotes, cmd.exe /c strips the first and the last, so the command has an
    // extra outer pair and the quotes round the paths survive.
    TTestProcess vsc(cmd);
    auto code = vsc.Wait(120s);
    if (code != std::optional<DWORD>(0)) {
        ADD_FAILURE() << "vsc failed (" << (code ? std::to_string(*code) : "timeout") << "):\n"
                      << ReadWholeFile(log);
        return false;
    }
    return true;
}

} // namespace

std::optional<TBuiltSetup> BuildSingleFileSetup(const TTestDir& work, const std::string& project,
                                                const std::string& setupProgram,
                                                const std::map<std::string, std::string>& files) {
    // A program named by the caller is used as it stands, whereas BuildSetup takes its program
    // relative to ProgramDir.
    const std::string program = setupProgram.empty() ? ProgramDir() + "..\\setup\\setup.exe" : setupProgram;
    if (!CompileProject(work, project, files,
                        "--single-file --loader-exe \"" + ProgramDir() + "..\\loader\\vsloader.exe\" --setup-exe \"" +
                            program + "\""))
        return std::nullopt;
    return TBuiltSetup{work / "out", "setup.exe"};
}

std::optional<TBuiltSetup> BuildSetup(const TTestDir& work, const std::string& project, const std::string& exeName,
                                      const std::map<std::string, std::string>& files, const std::string& program,
                                      const std::string& vscArguments) {
    if (!CompileProject(work, project, files, vscArguments))
        return std::nullopt;
    std::string out = work / "out";
    TBuiltSetup setup{out, exeName};
    if (!CopyFileA((ProgramDir() + program).c_str(), setup.ExePath().c_str(), FALSE)) {
        ADD_FAILURE() << "cannot copy " << program << ": " << GetLastError();
        return std::nullopt;
    }
    return setup;
}

TSetupRun RunSetupProgram(const TBuiltSetup& setup, const std::string& arguments, const std::string& tempDir,
                          const std::vector<std::string>& answers) {
    // Must come before the process is started, since a child gets its copy of the environment at
    // creation.
    TEnvScope tmp("TMP", tempDir), temp("TEMP", tempDir);
    TSetupRun run;
    TTestProcess p("\"" + setup.ExePath() + "\"" + (arguments.empty() ? "" : " " + arguments), setup.Dir);
    size_t answered = 0;
    while (p.Running()) {
        auto box = WaitForWindow(p, 60s);
        if (!box) break;
        run.Boxes.push_back(*box);
        // Taken before any button is pressed, because the setup may clean up once it is answered.
        // For an entry that is a file, ListDir finds nothing inside.
        if (!run.Box) {
            run.Box = box;
            for (const auto& name : ListDir(tempDir)) {
                run.TempWhileBoxShown.push_back(name);
                for (const auto& inner : ListDir(tempDir + "\\" + name)) run.TempWhileBoxShown.push_back(name + "\\" + inner);
            }
        }
        // Answers go by position: with only "Cancel" given, the first box gets Cancel and later
        // ones their first button.
        std::string button = answered < answers.size() ? answers[answered] : "";
        ++answered;
        bool pressed = button.empty() ? (!box->Buttons.empty() && PressButton(*box, box->Buttons[0].Text))
                                      : PressButton(*box, button);
        if (!pressed) {
            ADD_FAILURE() << "no button '" << button << "' on \"" << box->Text() << "\"";
            p.Kill();
            break;
        }
        // Wait for this box to go before looking for the next one.
        for (int i = 0; i < 200 && IsWindow(box->Handle) && p.Running(); ++i) Sleep(25);
        // Twenty boxes are accepted; the 21st ends the run, so a setup that repeats its question
        // cannot loop forever.
        if (answered > 20) {
            ADD_FAILURE() << "the setup keeps asking: \"" << box->Text() << "\"";
            p.Kill();
            break;
        }
    }
    run.ExitCode = p.Wait(60s);
    return run;
}

} // namespace vs::test
