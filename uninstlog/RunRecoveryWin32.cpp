#include <windows.h>

#include <set>
#include <vector>

#include "system/CmnFunc2.h"
#include "system/Exceptions.h"
#include "system/FindHandleWin32.h"
#include "system/PathFunc.h"
#include "system/RestartReplace.h"
#include "uninstlog/RunJournal.h"
#include "uninstlog/RunRecovery.h"
#include "uninstlog/UndoActionsWin32.h"

namespace vs {
namespace {

std::vector<std::string> Strings(const TUninstallRec& Rec) {
    std::vector<std::string> S;
    TUninstallLog::DecodeStrings(Rec, 2, S);
    S.resize(2);
    return S;
}

void DeleteIfThere(const std::string& Filename) {
    if (Filename.empty()) return;
    SetFileAttributesA(Filename.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(Filename.c_str());
}

bool Exists(const std::string& Filename) { return GetFileAttributesA(Filename.c_str()) != INVALID_FILE_ATTRIBUTES; }

void PutBack(const std::string& Original, const std::string& Aside, DWORD Attributes,
             const TSetupUninstallLog::TErrorBox& ShowError) {
    if (!Exists(Aside)) return; // killed before the rename, or put back already
    SetFileAttributesA(Original.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!MoveFileExA(Aside.c_str(), Original.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        if (ShowError) ShowError(Original + ": " + SysErrorMessage(GetLastError()));
        return;
    }
    SetFileAttributesA(Original.c_str(), Attributes);
}

} // namespace

std::string RunJournalName(const std::string& LogFilename) { return PathChangeExt(LogFilename, kRunJournalExtension); }

bool RecoverInterruptedRun(const std::string& JournalFilename, const std::string& AppId,
                           const TSetupUninstallLog::TErrorBox& ShowError) {
    TRunJournalContents J;
    try {
        auto F = OpenFile(JournalFilename, TFileMode::OpenRead);
        J = ReadRunJournal(*F);
    } catch (const std::exception&) {
        return false;
    }
    if (J.AppId != AppId) return false;
    bool Finished = false;
    for (const TUninstallRec& Rec : J.Records)
        if (Rec.RecordType == jnFinished) Finished = true;

    struct TAside {
        std::string Original, Aside;
        DWORD Attributes;
    };
    std::vector<TAside> SetAside;
    std::set<std::string> Withdrawn;
    for (const TUninstallRec& Rec : J.Records)
        if (Rec.RecordType == jnTempFile && (Rec.Extra & jnTemp_Withdrawn)) Withdrawn.insert(Strings(Rec)[0]);
    TSetupUninstallLog Log(ShowError); // the records a rollback undoes
    for (const TUninstallRec& Rec : J.Records) {
        const auto S = Strings(Rec);
        switch (Rec.RecordType) {
        case jnSetAside: SetAside.push_back({S[0], S[1], Rec.Extra}); break;
        case jnTempFile:
            if (Finished || Withdrawn.count(S[0])) break;
            DeleteIfThere(S[0]);
            // A new destination may be in place before its log record was written.
            if (Rec.Extra & jnTemp_NewDest) DeleteIfThere(S[1]);
            break;
        case jnCreated:
            if (!Finished) DeleteIfThere(S[0]);
            break;
        case jnFinished: break;
        default: Log.AppendRaw(Rec.RecordType, Rec.Extra, Rec.Data.data(), Rec.Data.size());
        }
    }
    // Gone before the records are undone: it lies in a folder the rollback may remove.
    DeleteIfThere(JournalFilename);
    if (Finished) {
        // The run had succeeded: only its set-aside copies of the replaced files are left over.
        for (const TAside& A : SetAside) {
            SetFileAttributesA(A.Aside.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileA(A.Aside.c_str()) && Exists(A.Aside)) {
                try {
                    RestartReplace(A.Aside, "");
                } catch (const std::exception&) {
                    // A stale copy stays; the installation itself is complete.
                }
            }
        }
        return true;
    }
    TUndoActionsWin32 Actions;
    Log.ProcessRecords(Actions);
    for (auto It = SetAside.rbegin(); It != SetAside.rend(); ++It)
        PutBack(It->Original, It->Aside, It->Attributes, ShowError);
    return true;
}

void RecoverInterruptedRuns(const std::string& Dir, const std::string& AppId,
                            const TSetupUninstallLog::TErrorBox& ShowError) {
    std::vector<std::string> Journals;
    WIN32_FIND_DATAA FD;
    TFindHandle H(FindFirstFileA((AddBackslash(Dir) + "unins???" + kRunJournalExtension).c_str(), &FD));
    if (!H.Valid()) return;
    do {
        if (!(FD.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) Journals.push_back(AddBackslash(Dir) + FD.cFileName);
    } while (FindNextFileA(H.Get(), &FD));
    for (const std::string& Name : Journals) RecoverInterruptedRun(Name, AppId, ShowError);
}

} // namespace vs
