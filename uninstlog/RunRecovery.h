// A run that was stopped (killed, the machine off) left its journal beside its uninstall log
// (RunJournal.h). The next setup or uninstaller of the same application, holding the
// application's lock, completes that run's rollback from the journal before it goes on.
#pragma once
#include <string>

#include "uninstlog/SetupUninstLog.h"

namespace vs {

#ifdef _WIN32
// The journal of the run that writes the log file LogFilename.
std::string RunJournalName(const std::string& LogFilename);

// Rolls back the run of the journal JournalFilename when it belongs to AppId: the temporary files
// and the files it made go, its log's records are undone, the files it set aside are back, and
// the journal is deleted (so the log's number is free again). A run that had written its log
// only leaves its set-aside files to delete. Errors of single records go to ShowError; False
// when the journal is another application's or cannot be read (it is left alone then).
bool RecoverInterruptedRun(const std::string& JournalFilename, const std::string& AppId,
                           const TSetupUninstallLog::TErrorBox& ShowError);
// Every journal of AppId in Dir, recovered.
void RecoverInterruptedRuns(const std::string& Dir, const std::string& AppId,
                            const TSetupUninstallLog::TErrorBox& ShowError);
#endif

} // namespace vs
