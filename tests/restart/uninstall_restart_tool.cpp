// A small console program for the uninstaller's restart test: it lays out an installation whose
// log asks for a file in use to be deleted at the restart, and removes it while holding that file
// open, so that a shell script can restart Wine afterwards.
//
//   uninstall_restart_tool install DIR UNINSTALLER   DIR with two files, its log and unins000.exe
//   uninstall_restart_tool remove-holding DIR        runs DIR\unins000.exe /VERYSILENT /NORESTART
//                                                    while DIR\busy.dll is open
// Exit code 0 on success, 1 on a failure (its text on stderr), 2 on bad usage.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "setupdata/EnglishMessages.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/File.h"
#include "system/HandleWin32.h"
#include "uninstlog/SetupUninstLog.h"
#include "uninstlog/UninstLogRecords.h"
#include "uninstlog/UninstallMessagesBlock.h"

using namespace vs;

namespace {

int Usage() {
    std::fputs("usage: uninstall_restart_tool install DIR UNINSTALLER | remove-holding DIR\n", stderr);
    return 2;
}

void WriteBytes(const std::string& Name, const std::string& Bytes) {
    std::ofstream out(Name, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!out) throw Exception("cannot write " + Name);
}

void Install(const std::string& Dir, const std::string& Uninstaller) {
    if (!CreateDirectoryA(Dir.c_str(), nullptr)) throw Exception("cannot create " + Dir);
    TSetupUninstallLog log;
    log.AppId = "VsRestartRemoval";
    log.AppName = "Restart Removal";
    log.Append(utRemoveDirOrFiles, {Dir}, utRemove_CreatedDir);
    for (const char* name : {"busy.dll", "other.txt"}) {
        WriteBytes(Dir + "\\" + name, name);
        log.Append(utRemoveFile, {Dir + "\\" + name, "", "", ""}, utFile_RestartDelete);
    }
    log.WriteLogFile(Dir + "\\unins000.dat", false, false);
    std::ifstream in(Uninstaller, std::ios::binary);
    const std::vector<uint8_t> program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (program.empty()) throw Exception("cannot read " + Uninstaller);
    TMemoryFile exe(program);
    AppendUninstallMessagesBlock(exe, EncodeUninstallMessagesBlock(EnglishMessagesFile(), "Tahoma", 8));
    WriteBytes(Dir + "\\unins000.exe", std::string(exe.Data.begin(), exe.Data.end()));
}

int RemoveHolding(const std::string& Dir) {
    const std::string busy = Dir + "\\busy.dll", exe = Dir + "\\unins000.exe";
    THandle held(CreateFileA(busy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!held) throw Exception("cannot open " + busy);
    std::string cmd = "\"" + exe + "\" /VERYSILENT /NORESTART";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        throw Exception("cannot start " + exe);
    THandle process(pi.hProcess), thread(pi.hThread);
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    // The uninstaller's copy deletes the program once the first run has ended.
    for (int i = 0; i < 600 && FileExists(exe); ++i) Sleep(50);
    std::printf("exit code %lu\n", static_cast<unsigned long>(code));
    return code == 0 && !FileExists(exe) ? 0 : 1;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() == 3 && args[0] == "install") {
        Install(args[1], args[2]);
        return 0;
    }
    if (args.size() == 2 && args[0] == "remove-holding") return RemoveHolding(args[1]);
    return Usage();
}

} // namespace

int main(int argc, char** argv) {
    try {
        AssignSetupMessages(EnglishMessagesFile());
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uninstall_restart_tool: %s\n", e.what());
        return 1;
    }
}
