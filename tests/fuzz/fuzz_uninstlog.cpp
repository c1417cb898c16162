// Fuzzes the uninstall log reader with arbitrary files. Every log it accepts must decode, must
// survive being written anew and being appended to unchanged in its records, and must be walked
// by the rollback without harm.
//
// Seeds in corpus/uninstlog/ are written by our own writer (TUninstallLog::WriteLog) through the
// disabled test UninstLogFile.DISABLED_WriteFuzzCorpus (tests/core/UninstLogFileTest.cpp; run it
// with VS_CORPUS_DIR set to this folder): empty.dat is a log without records, kinds.dat one
// record of every code with the strings and Extra bits the installation writes, long.dat a
// record whose 5000-byte string spans two blocks, appended.dat a log of three records appended
// to with three more (two series of blocks), and anycrc.dat the kinds log with a changed header
// and the header CRC that is accepted unchecked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "system/Exceptions.h"
#include "uninstlog/UninstLog.h"
#include "uninstlog/UninstLogFormat.h"

namespace {

class TFuzzLog : public vs::TUninstallLog {
public:
    void ReportRecordError(const std::exception&) override {}
};

class TNoActions : public vs::TUndoActions {
public:
    const vs::TLeadBytes& LeadBytes() override { return LB; }
    bool FileExists(const std::string&) override { return true; }
    bool DirExists(const std::string& d) override { return d.size() % 2 == 0; }
    bool RemoveFile(const std::string&) override { return true; }
    void ClearReadOnly(const std::string&) override {}
    bool RemoveDir(const std::string&) override { return true; }
    bool DelTree(const std::string& p, bool, bool, bool, const vs::TDirRemover& proc) override { return proc(p); }
    void SetCurrentDirToWindowsDir() override {}
    void Wait(uint32_t) override {}
    bool DecrementSharedCount(const std::string& f) override { return f.size() % 3 == 0; }
    void UnregisterServer(const std::string&) override {}
    void UnregisterTypeLibrary(const std::string&) override {}
    void UnregisterFont(const std::string&, const std::string&) override {}
    void DeleteIniEntry(const std::string&, const std::string&, const std::string&) override {}
    void DeleteIniFileIfEmpty(const std::string&) override {}
    bool IsIniSectionEmpty(const std::string&, const std::string&) override { return false; }
    void DeleteIniSection(const std::string&, const std::string&) override {}
    int32_t RegDeleteKeyIncludingSubkeys(uint32_t, const std::string&) override { return 0; }
    int32_t RegDeleteKeyIfEmpty(uint32_t, const std::string&) override { return 145; }
    vs::TRegValueResult RegSetEmptyValue(uint32_t, const std::string&, const std::string&) override {
        return vs::TRegValueResult::Done;
    }
    vs::TRegValueResult RegRemoveValue(uint32_t, const std::string&, const std::string&) override {
        return vs::TRegValueResult::Failed;
    }
    void NotifyShell(vs::TShellChange, const std::string&) override {}

private:
    vs::TLeadBytes LB;
};

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> image(data, data + size);
    vs::TMemoryFile file(image);
    (void)vs::TUninstallLog::LogMatchesApp(file, "fuzz");

    TFuzzLog log;
    try {
        log.ReadLog(file);
    } catch (const vs::Exception&) {
        return 0;
    }

    std::vector<std::string> strings;
    for (const vs::TUninstallRec& rec : log.Records())
        if (rec.RecordType != vs::utUserDefined) vs::TUninstallLog::DecodeStrings(rec, 1000, strings);

    // Written anew and read back: the same records and header fields.
    vs::TMemoryFile fresh;
    log.WriteLog(fresh, false, false);
    TFuzzLog back;
    back.ReadLog(fresh);
    Check(back.Records() == log.Records());
    Check(back.AppId == vs::StoredLogText(log.AppId) && back.AppName == vs::StoredLogText(log.AppName));
    Check(back.LogFlags == log.LogFlags && back.LogVersion == std::max(0, log.LogVersion));

    // Appended to the original image: the old records, then the same ones again.
    vs::TMemoryFile appended(image);
    log.WriteLog(appended, true, true);
    TFuzzLog both;
    both.ReadLog(appended);
    Check(both.Count() == 2 * log.Count());
    for (size_t i = 0; i < log.Count(); ++i)
        Check(both.Records()[i] == log.Records()[i] && both.Records()[i + log.Count()] == log.Records()[i]);

    TNoActions actions;
    log.ProcessRecords(actions);
    Check(log.Count() == 0);
    return 0;
}
