// The journal of a run that is going on: every record of its uninstall log, written to the file
// the moment it is appended, and notes the log does not keep (the temporary files beside
// destinations, the files set aside, the uninstaller's files the run made). It lies beside the
// log under the log's name with ".jnl"; while it exists the run is unfinished. A run deletes it
// once it has ended, rolled back or not; a later run that finds one completes that run's
// rollback from it (RunRecovery.h). The log file itself is written as ever.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/File.h"
#include "uninstlog/UninstLogRecords.h"

namespace vs {

inline constexpr char kRunJournalExtension[] = ".jnl";

// Notes only the journal holds (never in a log file).
inline constexpr uint16_t jnTempFile = 0xF001; // temporary file, its destination; Extra: jnTemp_ bits
inline constexpr uint16_t jnSetAside = 0xF002; // original, the name set aside; Extra: the original's attributes
inline constexpr uint16_t jnCreated = 0xF003;  // a file the run made besides those its log records
inline constexpr uint16_t jnFinished = 0xF004; // the log is written: nothing is to be rolled back any more

inline constexpr uint32_t jnTemp_NewDest = 1;   // the destination did not exist
inline constexpr uint32_t jnTemp_Withdrawn = 2; // the name was taken by another: not this run's file

class TRunJournal {
public:
    // Starts the journal in F (empty, open for writing) with the application's id.
    TRunJournal(std::unique_ptr<TFile> F, const std::string& AppId);

    // Writes the record at once: a run killed afterwards leaves it in the file.
    void Add(const TUninstallRec& Rec);
    void Add(uint16_t RecordType, const std::vector<std::string>& Strings, uint32_t Extra);

private:
    std::unique_ptr<TFile> File;
};

struct TRunJournalContents {
    std::string AppId;
    std::vector<TUninstallRec> Records; // in the order written
};

// Reads a journal up to its first record that was cut short or damaged (where the run was
// stopped). Raises EUninstallLogError when the file does not begin as a journal.
TRunJournalContents ReadRunJournal(TFile& F);

} // namespace vs
