// The uninstall log: every change the installation makes, as typed records in the order made.
// At the end of a successful installation it is written to the uninstall data file for the
// uninstaller; when the installation fails, ProcessRecords undoes the records, last first.
// The uninstaller program reads a log file back with ReadLogFile and undoes it with the same
// ProcessRecords machinery, overriding UndoRecord where it acts differently from a rollback.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "system/File.h"
#include "uninstlog/UndoActions.h"
#include "uninstlog/UninstLogRecords.h"

namespace vs {

class TRunJournal;
class TUndoState;

class TUninstallLog {
public:
    TUninstallLog() = default;
    virtual ~TUninstallLog() { Clear(); }
    TUninstallLog(const TUninstallLog&) = delete;
    TUninstallLog& operator=(const TUninstallLog&) = delete;

    // Frees the records and empties AppId, AppName and LogFlags; LogVersion stays.
    void Clear();
    // Adds a copy of the bytes as the last record.
    void AppendRaw(uint16_t RecordType, uint32_t Extra, const void* Data, size_t DataLength);
    // Encodes Strings as the record's data; raises LogVersion to the current version.
    void Append(uint16_t RecordType, const std::vector<std::string>& Strings, uint32_t Extra);
    // Decodes up to Max + 1 strings of a record (see DecodeStringList).
    static size_t DecodeStrings(const TUninstallRec& Rec, size_t Max, std::vector<std::string>& Strings);

    // Writes the log file anew, or appends the records to an existing log file (which keeps its
    // records, count, version, flags and reserved bytes). The records stay in memory.
    void WriteLogFile(const std::string& Filename, bool AppendMode, bool UpdateAppName);
    void WriteLog(TFile& F, bool AppendMode, bool UpdateAppName);

    // Whether Filename is a log file of the application AppId. Never raises.
    static bool LogMatchesApp(const std::string& Filename, const std::string& AppId);
    static bool LogMatchesApp(TFile& F, const std::string& AppId);

    // Replaces the log's contents with a log file's: header fields and every record in file
    // order. Damage of any kind raises EUninstallLogError with a text that names it.
    void ReadLogFile(const std::string& Filename);
    void ReadLog(TFile& F);

    // Undoes the records, last first, and removes them. False when any record failed.
    bool ProcessRecords(TUndoActions& Actions);

    const std::vector<TUninstallRec>& Records() const { return Recs; }
    size_t Count() const { return Recs.size(); }

    std::string AppId;
    std::string AppName;
    uint8_t LogFlags = 0;
    int32_t LogVersion = 0;
    // While set, every record appended is written to the run's journal as well.
    TRunJournal* Journal = nullptr;

    // Whether a shared file whose use count reached zero may be removed.
    virtual bool ConfirmSharedRemoval(const std::string& Filename);
    // Shows an error raised while a record was undone.
    virtual void ReportRecordError(const std::exception& E) = 0;
    // Progress of ProcessRecords: called before each record with the count at the start and now.
    virtual void ReportProgress(size_t Total, size_t Remaining);

protected:
    // A file of a utRemoveFile record that could not be deleted: true when it was queued for
    // deletion at the next restart instead. A rollback never does (false).
    virtual bool DeleteFileAtRestart(const std::string& Filename, uint32_t FileBits);
    // What one record does when undone; the base class does what a rollback does.
    virtual void UndoRecord(TUndoState& State, const TUninstallRec& Rec, const std::vector<std::string>& S);

private:
    std::vector<TUninstallRec> Recs;
};

} // namespace vs
