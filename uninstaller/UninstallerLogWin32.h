// The log as the uninstaller undoes it: unlike a rollback it runs the uninstall-run programs,
// acts on uninstall-delete entries, asks before removing a shared file nobody uses any more,
// queues files in use for deletion at the next restart, and shows its progress and errors.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "uninstlog/UninstLog.h"

namespace vs {

// What the log needs from the program's windows.
struct TUninstallerUI {
    std::function<bool(const std::string& Filename)> ConfirmSharedRemoval;
    std::function<void(const std::string& Text)> ShowError;
    std::function<void(size_t Done, size_t Total)> Progress;
};

class TUninstallerLog : public TUninstallLog {
public:
    explicit TUninstallerLog(TUninstallerUI UI = {}) : UI(std::move(UI)) {}

    bool ConfirmSharedRemoval(const std::string& Filename) override;
    void ReportRecordError(const std::exception& E) override;
    void ReportProgress(size_t Total, size_t Remaining) override;

    // Set once a file was queued for deletion at the next restart.
    bool NeedsRestart = false;
    // The files queued for deletion at the next restart.
    std::vector<std::string> DeletedAtRestart;
    // Directories whose removal failed, in the order met: the uninstaller tries them again once
    // its own files are gone, since those may be all that kept them.
    std::vector<std::string> DirsLeft;

protected:
    bool DeleteFileAtRestart(const std::string& Filename, uint32_t FileBits) override;
    void UndoRecord(TUndoState& State, const TUninstallRec& Rec, const std::vector<std::string>& S) override;

private:
    void RunProgram(const TUninstallRec& Rec, const std::vector<std::string>& S);

    TUninstallerUI UI;
    std::set<std::string> RunOnceIdsDone;
};

} // namespace vs
