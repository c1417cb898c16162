#include "uninstlog/UndoRecords.h"

#include <algorithm>

#include "system/AsciiText.h"
#include "system/CmnFunc2.h"
#include "system/Exceptions.h"
#include "system/RunLog.h"
#include "uninstlog/UninstLog.h"
#include "uninstlog/UninstLogRecords.h"

namespace vs {

namespace {

constexpr int kDirWaitTries = 20;
constexpr uint32_t kDirWaitMs = 250;

// Status codes of the registry deletions that are not failures.
constexpr int32_t kErrorSuccess = 0, kErrorFileNotFound = 2, kErrorDirNotEmpty = 145;

// A subkey that names no key would make the deletions act on the root key itself.
bool NamesAKey(const std::string& Subkey) {
    // Refuses an empty subkey as well as one made of backslashes alone.
    return Subkey.find_first_not_of('\\') != std::string::npos;
}

// A line of the run's log per record undone: its kind and its non-empty strings.
void LogUndo(uint16_t RecordType, const std::vector<std::string>& Strings) {
    if (!RunLog().Active()) return;
    const char* Name = UninstallRecordTypeName(RecordType);
    std::string Line = std::string("Undo: ") + (Name ? Name : std::to_string(RecordType).c_str());
    for (const std::string& S : Strings)
        if (!S.empty()) Line += " \"" + S + "\"";
    Log(Line);
}

} // namespace

T64BitSide::T64BitSide(TUndoActions& A, const TUninstallRec& Rec)
    : Actions(A), On(RecordMayBe64BitSide(Rec.RecordType) && (Rec.Extra & ut_64BitSide)) {
    if (On) Actions.Use64BitSide(true);
}

T64BitSide::~T64BitSide() {
    if (On) Actions.Use64BitSide(false);
}

void TUndoState::AddIfAbsent(std::vector<std::string>& List, const std::string& S) {
    if (std::find(List.begin(), List.end(), S) == List.end()) List.push_back(S);
}

std::string TUndoState::ParentDir(const std::string& Path) {
    const TLeadBytes& lb = Actions.LeadBytes();
    return RemoveBackslashUnlessRoot(PathExtractPath(Path, lb), lb);
}

bool TUndoState::DeleteFileForUndo(const std::string& Target, bool NotifyShell, bool ClearReadOnly) {
    const TLeadBytes& lb = Actions.LeadBytes();
    if (SameText(PathExtractExt(Target, lb), ".hlp")) {
        Actions.RemoveFile(PathChangeExt(Target, ".GID", lb));
        Actions.RemoveFile(PathChangeExt(Target, ".FTS", lb));
    }
    if (!Actions.FileExists(Target)) return true;
    if (ClearReadOnly) Actions.ClearReadOnly(Target);
    if (!Actions.RemoveFile(Target)) return false;
    if (NotifyShell) {
        Actions.NotifyShell(TShellChange::Delete, Target);
        AddIfAbsent(ChangedDirs, ParentDir(Target));
    }
    return true;
}

bool TUndoState::RemoveDirWaiting(const std::string& Dir) {
    // The trailing backslash keeps siblings apart: for "C:\App" the prefix "C:\App\" matches
    // "C:\App\Data" but not "C:\App2".
    const std::string prefix = Dir + '\\';
    auto stillThere = [&](const std::string& d) { return d.compare(0, prefix.size(), prefix) == 0 && Actions.DirExists(d); };
    // Windows keeps a deleted directory visible until the last handle to it closes, and its parent
    // cannot be removed before that. After 20 waits of 250 ms, 5 seconds in all, the removal is
    // tried anyway and its own result decides.
    for (int i = 0; i < kDirWaitTries; ++i) {
        if (std::none_of(DeletedDirs.begin(), DeletedDirs.end(), stillThere)) break;
        Actions.Wait(kDirWaitMs);
    }
    if (!Actions.RemoveDir(Dir)) return false;
    AddIfAbsent(DeletedDirs, Dir);
    return true;
}

bool TUndoState::RemoveDirOrFiles(const std::string& Path, uint32_t Extra) {
    // An empty path would name the current drive's root.
    if (Path.empty()) return false;
    // Windows does not remove a directory that is the current one of a running process, so this
    // process must first leave the tree.
    Actions.SetCurrentDirToWindowsDir();
    const bool isDir = Extra & utRemove_IsDir;
    // With Extra 2 (utRemove_CreatedDir) both delete flags are false; 12 of the 13 in
    // utRemove_UninstallDeleteFilesAndDirs sets both.
    const bool ok = Actions.DelTree(Path, isDir, Extra & utRemove_DeleteFiles, Extra & utRemove_DeleteSubdirsAlso,
                                    [this](const std::string& d) { return RemoveDirWaiting(d); });
    if (ok && isDir && (Extra & utRemove_NotifyShell)) {
        Actions.NotifyShell(TShellChange::RmDir, Path);
        AddIfAbsent(ChangedDirs, ParentDir(Path));
    }
    return ok;
}

void TUndoState::NotifyShellAtEnd() {
    if (NotifyAssociations) Actions.NotifyShell(TShellChange::AssocChanged, std::string());
    // A directory listed when one of its files went may have been removed by a record undone
    // later, hence the test.
    for (const std::string& d : ChangedDirs)
        if (Actions.DirExists(d)) Actions.NotifyShell(TShellChange::UpdateDir, d);
}

void TUninstallLog::UndoRecord(TUndoState& State, const TUninstallRec& Rec, const std::vector<std::string>& S) {
    TUndoActions& a = State.Actions;
    const T64BitSide side(a, Rec);
    const uint32_t x = RecordMayBe64BitSide(Rec.RecordType) ? Rec.Extra & ~ut_64BitSide : Rec.Extra;
    switch (Rec.RecordType) {
    case utRemoveDirOrFiles:
        // Uninstall-delete entries are the uninstaller's business.
        if (!(x & utRemove_UninstallDelete)) State.RemoveDirOrFiles(S[0], x);
        break;
    case utRemoveFile: {
        const std::string& file = S[0];
        const std::string& target = S[1].empty() ? S[0] : S[1];
        const bool notify = x & utFile_NotifyShell, clearRO = x & utFile_ClearReadOnly;
        if (x & utFile_ExistedBeforeInstall) {
            // The earlier file stays; only a copy still waiting for the restart goes.
            if (x & utFile_SharedFile) a.DecrementSharedCount(file);
            if (target != file && !State.DeleteFileForUndo(target, notify, clearRO) && !DeleteFileAtRestart(target, x))
                State.Result = false;
            break;
        }
        if (x & utFile_SharedFile) {
            if (!a.DecrementSharedCount(file) || !a.FileExists(target)) break;
            if (target == file && !ConfirmSharedRemoval(file)) break;
        }
        if (target == file) {
            if (x & utFile_RegisteredServer) a.UnregisterServer(file);
            if (x & utFile_RegisteredTypeLib) a.UnregisterTypeLibrary(file);
        }
        if (x & utFile_IsFont) a.UnregisterFont(S[2], S[3]);
        if (!State.DeleteFileForUndo(target, notify, clearRO) && !DeleteFileAtRestart(target, x)) State.Result = false;
        break;
    }
    case utIniRemoveEntry:
        a.DeleteIniEntry(S[0], S[1], S[2]);
        if (x & utIni_DeleteFileIfEmpty) a.DeleteIniFileIfEmpty(S[0]);
        break;
    case utIniRemoveSection:
        if (x == utIni_OnlyIfEmpty && !a.IsIniSectionEmpty(S[0], S[1])) break;
        a.DeleteIniSection(S[0], S[1]);
        break;
    case utRegRemoveKeyTree: {
        if (!NamesAKey(S[0])) {
            State.Result = false;
            break;
        }
        const int32_t r = a.RegDeleteKeyIncludingSubkeys(x, S[0]);
        if (r != kErrorSuccess && r != kErrorFileNotFound) State.Result = false;
        break;
    }
    case utRegEmptyValue:
        if (a.RegSetEmptyValue(x, S[0], S[1]) == TRegValueResult::Failed) State.Result = false;
        break;
    case utRegRemoveKeyIfEmpty: {
        if (!NamesAKey(S[0])) {
            State.Result = false;
            break;
        }
        const int32_t r = a.RegDeleteKeyIfEmpty(x, S[0]);
        if (r != kErrorSuccess && r != kErrorFileNotFound && r != kErrorDirNotEmpty) State.Result = false;
        break;
    }
    case utRegRemoveValue:
        if (a.RegRemoveValue(x, S[0], S[1]) == TRegValueResult::Failed) State.Result = false;
        break;
    case utReleaseSharedFile:
        a.DecrementSharedCount(S[0]);
        break;
    case utNotifyAssociations:
        State.NotifyAssociations = true;
        break;
    default:
        // utSetupStarted, utSetupFinished, utCheckMutexes: nothing to undo. utRunProgram: programs
        // run only at uninstall. Unknown codes are left alone.
        break;
    }
}

bool TUninstallLog::DeleteFileAtRestart(const std::string&, uint32_t) { return false; }

bool TUninstallLog::ProcessRecords(TUndoActions& Actions) {
    TUndoState state(Actions);
    const size_t total = Recs.size();
    std::vector<std::string> strings;
    while (!Recs.empty()) {
        ReportProgress(total, Recs.size());
        try {
            if (RecordHoldsStringList(Recs.back().RecordType))
                DecodeStrings(Recs.back(), 9, strings);
            else
                strings.assign(10, std::string());
            LogUndo(Recs.back().RecordType, strings);
            UndoRecord(state, Recs.back(), strings);
        } catch (const ECancelled&) {
            state.Result = false;
        } catch (const EAbort&) {
            state.Result = false;
        } catch (const std::exception& e) {
            ReportRecordError(e);
            state.Result = false;
        }
        Recs.pop_back();
    }
    state.NotifyShellAtEnd();
    return state.Result;
}

} // namespace vs
