#include "UninstallerRunner.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>

#include "SetupRunner.h"
#include "system/File.h"
#include "system/HandleWin32.h"
#include "uninstlog/UninstallMessagesBlock.h"

namespace vs::test {

namespace {

constexpr DWORD kPollMs = 20;

// Adds to Ids every process started by one of them that still runs, and by those in turn. A
// parent that ended no longer counts: the system reuses its number for unrelated processes.
std::vector<DWORD> AddDescendants(std::set<DWORD>& Ids, const std::function<bool(DWORD)>& Running) {
    std::vector<std::pair<DWORD, DWORD>> all; // process, parent
    THandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snap) return {};
    PROCESSENTRY32 pe{};
    pe.dwSize = sizeof pe;
    for (BOOL ok = Process32First(snap.Get(), &pe); ok; ok = Process32Next(snap.Get(), &pe))
        all.emplace_back(pe.th32ProcessID, pe.th32ParentProcessID);
    std::vector<DWORD> added;
    for (bool more = true; more;) {
        more = false;
        for (const auto& [id, parent] : all)
            if (Ids.count(parent) && !Ids.count(id) && Running(parent)) {
                Ids.insert(id);
                added.push_back(id);
                more = true;
            }
    }
    return added;
}

BOOL CALLBACK FindProgressBar(HWND Child, LPARAM Found) {
    char cls[128] = "";
    GetClassNameA(Child, cls, sizeof cls);
    if (std::string(cls).find(PROGRESS_CLASSA) == std::string::npos) return TRUE;
    *reinterpret_cast<HWND*>(Found) = Child;
    return FALSE;
}

int ProgressPercent(const std::vector<TWindowInfo>& Windows) {
    for (const TWindowInfo& w : Windows) {
        HWND bar = nullptr;
        EnumChildWindows(w.Handle, FindProgressBar, reinterpret_cast<LPARAM>(&bar));
        if (!bar) continue;
        // The limits are fetched one by one through the return value; a range structure would need
        // a pointer valid in the other process. A range of 100 to 300 at position 150 gives 25,
        // and an empty range gives -1 instead of dividing by zero.
        const LRESULT high = SendMessageA(bar, PBM_GETRANGE, FALSE, 0), low = SendMessageA(bar, PBM_GETRANGE, TRUE, 0);
        const LRESULT pos = SendMessageA(bar, PBM_GETPOS, 0, 0);
        return high > low ? static_cast<int>((pos - low) * 100 / (high - low)) : -1;
    }
    return -1;
}

std::optional<TWindowInfo> FindBox(const std::vector<DWORD>& Processes) {
    for (DWORD id : Processes)
        for (const TWindowInfo& w : ProcessWindows(id))
            if (w.IsMessageBox()) return w;
    return std::nullopt;
}

void AddTree(const std::string& Dir, const std::string& Rel, std::vector<std::string>& Out) {
    for (const std::string& n : ListDir(Dir)) {
        const std::string full = Dir + "\\" + n;
        const DWORD attr = GetFileAttributesA(full.c_str());
        // An entry whose attributes cannot be read is listed as a file and not descended into.
        const bool isDir = attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
        Out.push_back(Rel + n + (isDir ? "\\" : ""));
        if (isDir) AddTree(full, Rel + n + "\\", Out);
    }
}

} // namespace

std::vector<std::string> ListTree(const std::string& Dir) {
    std::vector<std::string> out;
    AddTree(Dir, "", out);
    return out;
}

bool RegKeyExists(HKEY Root, const std::string& Key) {
    HKEY k;
    if (RegOpenKeyExA(Root, Key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

std::string UninstallerProgram() { return ProgramDir() + "..\\bin\\unins.exe"; }

void PlaceUninstaller(const std::string& Exe, const std::string& MessagesImage, bool Detached) {
    const std::string program = ReadWholeFile(UninstallerProgram());
    // A failed assertion returns from this function only, before anything is written; the caller
    // carries on.
    ASSERT_FALSE(program.empty()) << UninstallerProgram();
    const std::string block = EncodeUninstallMessagesBlock(MessagesImage, "Tahoma", 8);
    if (Detached) {
        WriteWholeFile(Exe, program);
        // Exe must end in a dot and three letters: unins000.exe gives unins000.msg.
        WriteWholeFile(Exe.substr(0, Exe.size() - 4) + ".msg", block);
        return;
    }
    TMemoryFile f(std::vector<uint8_t>(program.begin(), program.end()));
    AppendUninstallMessagesBlock(f, block);
    WriteWholeFile(Exe, std::string(f.Data.begin(), f.Data.end()));
}

TUninstallRun RunUninstaller(const std::string& CommandLine, const std::string& TempDir,
                             const std::vector<std::string>& Answers) {
    TEnvScope tmp("TMP", TempDir), temp("TEMP", TempDir);
    TUninstallRun run;
    TTestProcess first(CommandLine);
    std::set<DWORD> ids{first.Id()};
    std::vector<std::unique_ptr<THandle>> copies;
    std::map<DWORD, HANDLE> handles; // of the processes found below the first one
    auto copyRunning = [&] {
        for (const auto& h : copies)
            if (WaitForSingleObject(h->Get(), 0) == WAIT_TIMEOUT) return true;
        return false;
    };
    auto running = [&](DWORD id) {
        if (id == first.Id()) return first.Running();
        const auto it = handles.find(id);
        return it != handles.end() && WaitForSingleObject(it->second, 0) == WAIT_TIMEOUT;
    };
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    size_t answered = 0;
    for (;;) {
        for (DWORD id : AddDescendants(ids, running)) {
            copies.push_back(std::make_unique<THandle>(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id)));
            handles[id] = copies.back()->Get();
        }
        // Only processes still running: an ended one's number may now be another test's.
        std::vector<DWORD> live;
        for (DWORD id : ids)
            if (running(id)) live.push_back(id);
        if (auto box = FindBox(live)) {
            run.Boxes.push_back(*box);
            std::vector<TWindowInfo> behind;
            std::set<HWND> seen;
            for (DWORD id : live)
                for (const TWindowInfo& w : ProcessWindows(id))
                    if (!w.IsMessageBox() && seen.insert(w.Handle).second) behind.push_back(w);
            run.ProgressBehindBoxes.push_back(ProgressPercent(behind));
            run.WindowsBehindBoxes.push_back(behind);
            const std::string button = answered < Answers.size() ? Answers[answered] : box->Buttons.empty() ? "" : box->Buttons[0].Text;
            ++answered;
            if (!PressButton(*box, button)) {
                ADD_FAILURE() << "no button '" << button << "' on \"" << box->Text() << "\"";
                break;
            }
            WaitUntil([&] { return !IsWindow(box->Handle); });
            continue;
        }
        if (!first.Running() && !copyRunning()) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the uninstaller did not end";
            break;
        }
        Sleep(kPollMs);
    }
    run.ExitCode = first.Wait(5s);
    for (const auto& h : copies)
        if (WaitForSingleObject(h->Get(), 0) == WAIT_TIMEOUT) TerminateProcess(h->Get(), 99);
    return run;
}

} // namespace vs::test
