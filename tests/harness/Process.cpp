/*
 * Starts a program and keeps its process handle until the object goes away, so the id and exit
 * code stay valid even after the program has ended. Polling and waiting both use that handle, and
 * destruction ends a program that still runs.
 */
#include <stdexcept>
#include <vector>

#include "Harness.h"

namespace vs::test {

TTestProcess::TTestProcess(const std::string& commandLine, const std::string& directory) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    // CreateProcessA may write into the command line, so it gets a zero-terminated copy.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &si, &Info))
        throw std::runtime_error("cannot start " + commandLine + ": error " + std::to_string(GetLastError()));
    CloseHandle(Info.hThread);
    Info.hThread = nullptr;
}

TTestProcess::~TTestProcess() {
    if (Running()) Kill();
    CloseHandle(Info.hProcess);
}

bool TTestProcess::Running() const { return WaitForSingleObject(Info.hProcess, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> TTestProcess::Wait(Ms timeout) {
    if (WaitForSingleObject(Info.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(Info.hProcess, &code);
    return code;
}

void TTestProcess::Kill() {
    TerminateProcess(Info.hProcess, 255);
    // Termination is asynchronous; without this wait Running could still say true.
    WaitForSingleObject(Info.hProcess, 5000);
}

} // namespace vs::test
