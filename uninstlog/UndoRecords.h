// The state of one walk over the log's records while they are undone, and the pieces of undoing
// that a rollback and the uninstaller share: the file deletion of utRemoveFile records and the
// directory removal that waits for removed subdirectories to vanish.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "uninstlog/UndoActions.h"

namespace vs {

struct TUninstallRec;

// The 64-bit side of 64-bit Windows while one record that says so (ut_64BitSide) is undone, left
// again however its undoing ends; nested ones are counted by the actions.
class T64BitSide {
public:
    T64BitSide(TUndoActions& Actions, const TUninstallRec& Rec);
    ~T64BitSide();
    T64BitSide(const T64BitSide&) = delete;
    T64BitSide& operator=(const T64BitSide&) = delete;

private:
    TUndoActions& Actions;
    bool On;
};

class TUndoState {
public:
    explicit TUndoState(TUndoActions& A) : Actions(A) {}

    TUndoActions& Actions;
    bool Result = true;             // false once any record failed
    bool NotifyAssociations = false; // a utNotifyAssociations record was met
    std::vector<std::string> DeletedDirs; // directories removed so far
    std::vector<std::string> ChangedDirs; // directories whose contents the shell is told of at the end

    // Deletes Target (the file or its temporary copy of a utRemoveFile record). A help file's
    // ".GID" and ".FTS" companions go first. A missing file counts as deleted.
    bool DeleteFileForUndo(const std::string& Target, bool NotifyShell, bool ClearReadOnly);
    // The directory procedure for DelTree: waits (up to 20 times 250 ms) while a removed
    // subdirectory of Dir still shows, then removes Dir.
    bool RemoveDirWaiting(const std::string& Dir);
    // What a utRemoveDirOrFiles record does: DelTree of Path with the record's remove bits, the
    // shell told of a removed directory. False when a directory could not be removed.
    bool RemoveDirOrFiles(const std::string& Path, uint32_t Extra);
    // Tells the shell of association changes and of every changed directory that still exists.
    void NotifyShellAtEnd();

    // RemoveBackslashUnlessRoot of PathExtractPath.
    std::string ParentDir(const std::string& Path);
    static void AddIfAbsent(std::vector<std::string>& List, const std::string& S);
};

} // namespace vs
