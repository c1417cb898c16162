// The run's journal: what the log appends and the notes arrive in it at once and read back; a
// journal cut anywhere (a run killed mid-write) or damaged reads back up to its last whole
// record.
#include <gtest/gtest.h>

#include "uninstlog/RunJournal.h"
#include "uninstlog/UninstLog.h"
#include "uninstlog/UninstLogError.h"

using namespace vs;

namespace {

class TTestLog : public TUninstallLog {
public:
    void ReportRecordError(const std::exception&) override {}
};

// The journal's file, left for the test to read once the journal has it.
class TSharedFile : public TFile {
public:
    explicit TSharedFile(TMemoryFile& F) : F(F) {}
    int64_t Size() override { return F.Size(); }
    int64_t Position() override { return F.Position(); }
    void Seek(int64_t P) override { F.Seek(P); }
    uint32_t Read(void* B, uint32_t N) override { return F.Read(B, N); }
    void WriteBuffer(const void* B, uint32_t N) override { F.WriteBuffer(B, N); }
    void Truncate() override { F.Truncate(); }

private:
    TMemoryFile& F;
};

TRunJournalContents Read(std::vector<uint8_t> Bytes) {
    TMemoryFile F(std::move(Bytes));
    return ReadRunJournal(F);
}

// A log of three records and a note, with a journal attached from the start.
struct TJournaledRun {
    TMemoryFile JournalFile;
    TTestLog Log;
    TJournaledRun() {
        TRunJournal Journal(std::make_unique<TSharedFile>(JournalFile), "App Id");
        Log.AppId = "App Id";
        Log.Journal = &Journal;
        Log.Append(utSetupStarted, {"computer", "user", "C:\\App", "time"}, 0);
        Log.Append(utRemoveDirOrFiles, {"C:\\App"}, utRemove_CreatedDir);
        Journal.Add(jnTempFile, {"C:\\App\\vs-ABCDE.tmp", "C:\\App\\a.txt"}, jnTemp_NewDest);
        Log.Append(utRemoveFile, {"C:\\App\\a.txt", std::string(5000, 'x')}, 0); // longer than a log block
        Log.Journal = nullptr;
    }
};

} // namespace

TEST(RunJournal, HoldsTheLogsRecordsAndNotesInOrder) {
    TJournaledRun Run;
    const TRunJournalContents J = Read(Run.JournalFile.Data);
    EXPECT_EQ(J.AppId, "App Id");
    ASSERT_EQ(J.Records.size(), 4u);
    EXPECT_EQ(J.Records[0], Run.Log.Records()[0]);
    EXPECT_EQ(J.Records[1], Run.Log.Records()[1]);
    EXPECT_EQ(J.Records[2].RecordType, jnTempFile);
    EXPECT_EQ(J.Records[2].Extra, jnTemp_NewDest);
    EXPECT_EQ(J.Records[3], Run.Log.Records()[2]);
}

TEST(RunJournal, ACutOrDamagedJournalReadsUpToItsLastWholeRecord) {
    TJournaledRun Run;
    const std::vector<uint8_t>& Whole = Run.JournalFile.Data;
    const size_t Records = Read(Whole).Records.size();
    const size_t kHeaderLength = 16 + 4 + 6 + 4; // signature, id length, "App Id", CRC
    // Cut at every length past the header: never more records than fit, never a damaged one.
    size_t Seen = 0;
    for (size_t Length = Whole.size(); Length > 0; --Length) {
        std::vector<uint8_t> Cut(Whole.begin(), Whole.begin() + static_cast<std::ptrdiff_t>(Length));
        TRunJournalContents J;
        try {
            J = Read(Cut);
        } catch (const EUninstallLogError&) {
            EXPECT_LT(Length, kHeaderLength) << "only a cut header is refused";
            continue;
        }
        EXPECT_LE(J.Records.size(), Records);
        for (size_t I = 0; I < J.Records.size(); ++I) EXPECT_EQ(J.Records[I], Read(Whole).Records[I]);
        if (Length < Whole.size()) {
            EXPECT_LT(J.Records.size(), Records) << Length;
        }
        Seen = std::max(Seen, J.Records.size());
    }
    EXPECT_EQ(Seen, Records);
    // A byte of the last record's data changed: the record is not taken.
    std::vector<uint8_t> Damaged = Whole;
    Damaged[Damaged.size() - 100] ^= 1;
    EXPECT_EQ(Read(Damaged).Records.size(), Records - 1);
}

TEST(RunJournal, OtherFilesAreRefused) {
    EXPECT_THROW(Read({}), EUninstallLogError);
    TTestLog Log;
    Log.Append(utSetupStarted, {"a"}, 0);
    TMemoryFile LogFile;
    Log.WriteLog(LogFile, false, false);
    EXPECT_THROW(Read(LogFile.Data), EUninstallLogError);
}
