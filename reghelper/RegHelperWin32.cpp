// vsreg.exe, the registration helper: setup installs it when COM servers or type libraries
// must wait for a restart, and has Windows start it once at the next logon with "/REG". It
// registers the files of the list beside it (its own name with ".lst"), then removes the list
// and itself.
//
// A running program cannot delete its own file, so it starts a copy of itself from the
// temporary folder with "/DELETE", which waits for it to end and deletes it; the copy is
// deleted at the next restart.
#include <windows.h>

#include <string>
#include <vector>

#include "reghelper/RegListFile.h"
#include "setupdata/EnglishMessages.h"
#include "setupdata/Msgs.h"
#include "system/AsciiText.h"
#include "system/CmnFunc2.h"
#include "system/CmnFunc2Win32.h"
#include "system/ComWin32.h"
#include "system/Exceptions.h"
#include "system/InstFunc.h"
#include "system/PathFunc.h"
#include "system/RestartReplace.h"
#include "system/SystemLibrary.h"

namespace vs {
namespace {

constexpr const char* Caption = "Setup";

std::string ReadListFile(const std::string& name) {
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw Exception("The registration list \"" + name + "\" cannot be opened.");
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(h);
    return text;
}

// The setup's English texts, which the system helpers' errors are made of.
void LoadEnglishMessages() {
    const TMessageTexts& texts = EnglishMessageTexts();
    for (size_t i = 0; i < texts.size(); ++i) SetSetupMessage(static_cast<TSetupMessageID>(i), texts[i]);
}

// Registers every item; the errors' texts, one per failed file.
std::vector<std::string> RegisterAll(const std::vector<TRegListItem>& items) {
    std::vector<std::string> errors;
    for (const TRegListItem& item : items) {
        try {
            if (item.TypeLib) RegisterTypeLibrary(item.Filename);
            else RegisterServer(item.Filename, true);
        } catch (const Exception& e) {
            errors.push_back(item.Filename + ":\r\n" + e.Message);
        }
    }
    return errors;
}

// Starts the copy that deletes this program once it has ended.
void DeleteSelfWhenDone(const std::string& self) {
    std::string copy;
    try {
        copy = GenerateUniqueName(GetTempDir(), ".exe");
    } catch (const Exception&) {
        return;
    }
    if (!CopyFileA(self.c_str(), copy.c_str(), TRUE)) {
        RestartReplace(self, ""); // at least at the next restart
        return;
    }
    std::string cmd = AddQuotes(copy) + " /DELETE " + std::to_string(GetCurrentProcessId()) + " " + AddQuotes(self);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (CreateProcessA(copy.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    } else {
        DeleteFileA(copy.c_str());
        RestartReplace(self, "");
    }
}

int RegisterList() {
    const std::string self = ParamStr(0);
    const std::string list = PathChangeExt(self, ".lst");
    LoadEnglishMessages();
    std::vector<std::string> errors;
    try {
        TComInitialization com;
        errors = RegisterAll(ParseRegList(ReadListFile(list)));
    } catch (const Exception& e) {
        errors.push_back(e.Message);
    }
    DeleteFileA(list.c_str());
    try {
        DeleteSelfWhenDone(self);
    } catch (const Exception&) {
    }
    if (errors.empty()) return 0;
    std::string text = "These files could not be registered:";
    for (const std::string& e : errors) text += "\r\n\r\n" + e;
    MessageBoxA(nullptr, text.c_str(), Caption, MB_OK | MB_ICONSTOP);
    return 1;
}

// "/DELETE pid file": the copy's job.
int DeleteAfter(const std::string& pid, const std::string& file) {
    int32_t id = 0;
    if (!TryStrToInt(pid, id)) return 1;
    if (HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id))) {
        WaitForSingleObject(p, 60000);
        CloseHandle(p);
    }
    DelayDeleteFile(file, 40);
    try {
        RestartReplace(ParamStr(0), "");
    } catch (const Exception&) {
    }
    return 0;
}

} // namespace
} // namespace vs

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace vs;
    HardenDllSearch();
    if (ParamCount() >= 1 && SameText(ParamStr(1), "/REG")) return RegisterList();
    if (ParamCount() >= 3 && SameText(ParamStr(1), "/DELETE")) return DeleteAfter(ParamStr(2), ParamStr(3));
    MessageBoxA(nullptr, "This program registers files for Vell Setup at the next logon; it is not started by hand.",
                Caption, MB_OK | MB_ICONINFORMATION);
    return 1;
}
