// The uninstaller's command line and its checks of a log before anything is removed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "system/CmnFunc2.h"
#include "uninstaller/UninstallLogCheck.h"
#include "uninstaller/UninstallSwitches.h"
#include "uninstlog/UninstLogFormat.h"
#include "uninstlog/UninstLogRecords.h"

namespace vs {
namespace {

// Ignores reported record errors, so the tests judge a log by the exceptions that reach them and
// by the records read.
class TTestLog : public TUninstallLog {
public:
    void ReportRecordError(const std::exception&) override {}
};

TEST(UninstallSwitchesTest, Parse) {
    struct Case {
        std::vector<std::string> Params;
        bool Silent, VerySilent, NoRestart;
    };
    const Case cases[] = {
        {{}, false, false, false},
        {{"/SILENT"}, true, false, false},
        {{"/verysilent"}, true, true, false},
        {{"/Silent", "/NoRestart"}, true, false, true},
        {{"/SILENTLY", "/LOGS", "NORESTART"}, false, false, false}, // unknown or misspelt: ignored
    };
    for (const Case& c : cases) {
        const TUninstallSwitches s = ParseUninstallSwitches(c.Params);
        EXPECT_EQ(s.Silent, c.Silent) << ::testing::PrintToString(c.Params);
        EXPECT_EQ(s.VerySilent, c.VerySilent) << ::testing::PrintToString(c.Params);
        EXPECT_EQ(s.NoRestart, c.NoRestart) << ::testing::PrintToString(c.Params);
        EXPECT_FALSE(s.IsSecondPhase());
    }
}

TEST(UninstallSwitchesTest, SecondPhaseCommandLineRoundTrip) {
    TUninstallSwitches user;
    user.VerySilent = user.Silent = user.NoRestart = true;
    const std::string cmd = SecondPhaseCommandLine("C:\\Temp\\vs-00001.exe", user,
                                                   "C:\\Program Files\\My App\\unins000.exe", 0x1c4, 0x2a0);
    EXPECT_EQ(cmd, "\"C:\\Temp\\vs-00001.exe\" \"/SECONDPHASE=C:\\Program Files\\My App\\unins000.exe\" "
                   "/RESULTPIPE=452 /FIRSTPHASE=672 /VERYSILENT /NORESTART");
    const std::vector<std::string> params = SplitCmdTail(GetCmdTail(cmd));
    const TUninstallSwitches s = ParseUninstallSwitches(params);
    EXPECT_EQ(s.SecondPhaseOf, "C:\\Program Files\\My App\\unins000.exe");
    EXPECT_EQ(s.ResultPipe, 0x1c4u);
    EXPECT_EQ(s.FirstPhaseProcess, 0x2a0u);
    EXPECT_TRUE(s.VerySilent && s.Silent && s.NoRestart);
    // The log switch goes to the second run with its file name, which may hold blanks.
    user.Log = true;
    user.LogFile = "C:\\My Logs\\removal.txt";
    TUninstallSwitches again = ParseUninstallSwitches(SplitCmdTail(GetCmdTail(
        SecondPhaseCommandLine("C:\\Temp\\vs-00001.exe", user, "C:\\unins000.exe", 1, 2))));
    EXPECT_TRUE(again.Log);
    EXPECT_EQ(again.LogFile, "C:\\My Logs\\removal.txt");
    EXPECT_TRUE(ParseUninstallSwitches({"/log=x", "/Log"}).Log);
    EXPECT_EQ(ParseUninstallSwitches({"/log=x", "/Log"}).LogFile, "");
    // A handle value that is not a number is no handle.
    EXPECT_EQ(ParseUninstallSwitches({"/RESULTPIPE=12x"}).ResultPipe, 0u);
}

// Returns the bytes of a new log that holds the records Fill adds, so that tests can change them
// before reading.
std::vector<uint8_t> WrittenLog(const std::function<void(TUninstallLog&)>& Fill) {
    TTestLog log;
    log.AppId = "App";
    log.AppName = "App 1.0";
    Fill(log);
    TMemoryFile f;
    log.WriteLog(f, false, false);
    return f.Data;
}

// Reads the bytes as a log and returns the kind of refusal, with its message in Detail if asked
// for. An accepted log fails the test; the NotFound returned then is a kind that no case here
// expects.
TLogRefusal RefusalOf(std::vector<uint8_t> Bytes, std::string* Detail = nullptr) {
    TMemoryFile f(std::move(Bytes));
    TTestLog log;
    try {
        ReadLogForRemoval(f, log);
    } catch (const EUninstallRefused& e) {
        if (Detail) *Detail = e.Message;
        return e.Kind;
    }
    ADD_FAILURE() << "the log was accepted";
    return TLogRefusal::NotFound;
}

TEST(UninstallLogCheckTest, AcceptsEveryKnownRecordOfAnAppendedLog) {
    TTestLog first;
    first.AppId = "App";
    first.Append(utRemoveFile, {"C:\\App\\a.exe", "", "", ""}, 0);
    first.Append(utRegRemoveKeyTree, {"Software\\App"}, 0x80000001);
    TMemoryFile f;
    first.WriteLog(f, false, false);
    TTestLog second;
    second.AppId = "App";
    second.Append(utRemoveFile, {"C:\\App\\b.exe", "", "", ""}, 0);
    // The second log is written from the start of the same file with the append flag set. The
    // first log's two records must survive it, which gives 2 + 1 = 3 on reading.
    f.Seek(0);
    second.WriteLog(f, true, false);

    TTestLog read;
    TMemoryFile copy(f.Data);
    ReadLogForRemoval(copy, read);
    ASSERT_EQ(read.Count(), 3u);
    // Index 2 is the record of the second log, so appended records come after the earlier ones.
    EXPECT_EQ(read.Records()[2].RecordType, utRemoveFile);
}

TEST(UninstallLogCheckTest, Refusals) {
    const std::vector<uint8_t> good = WrittenLog([](TUninstallLog& l) {
        l.Append(utRemoveFile, {"C:\\App\\a.exe", "", "", ""}, 0);
        l.Append(utIniRemoveEntry, {"C:\\App\\a.ini", "S", "K"}, 0);
    });
    struct Case {
        const char* What;
        std::function<void(std::vector<uint8_t>&)> Change;
        TLogRefusal Kind;
    };
    // Recomputes the header's CRC after a change. Without this the newer version would be refused
    // as Corrupted, and the version check would not be reached.
    auto resign = [](std::vector<uint8_t>& d) {
        TLogHeaderBytes h;
        std::copy(d.begin(), d.begin() + ulf::HeaderSize, h.begin());
        UpdateLogHeaderCRC(h);
        std::copy(h.begin(), h.end(), d.begin());
    };
    // The changed identifier is not signed again and still gives UnsupportedFormat, so it is
    // judged before the CRC. Changes to the records or the length leave the header's CRC valid, so
    // they have to be found by other checks.
    const Case cases[] = {
        {"another identifier", [](auto& d) { d[5] = 'X'; }, TLogRefusal::UnsupportedFormat},
        {"a newer log version",
         [&](auto& d) {
             PutLE32(d.data() + ulf::LogVersionOfs, kUninstallLogVersion + 1);
             resign(d);
         },
         TLogRefusal::UnsupportedFormat},
        {"a changed record byte", [](auto& d) { d[d.size() - 3] ^= 0x20; }, TLogRefusal::Corrupted},
        {"a header that fails its CRC", [](auto& d) { d[ulf::AppNameOfs] ^= 1; }, TLogRefusal::Corrupted},
        {"cut short", [](auto& d) { d.resize(d.size() - 10); }, TLogRefusal::Corrupted},
        {"shorter than a header", [](auto& d) { d.resize(100); }, TLogRefusal::Corrupted},
    };
    for (const Case& c : cases) {
        // Changes are made to a copy, since good serves every case.
        std::vector<uint8_t> d = good;
        c.Change(d);
        EXPECT_EQ(RefusalOf(d), c.Kind) << c.What;
    }

    std::string detail;
    // This log is intact, but one record has a type the uninstaller does not know. The whole log
    // is refused even though the record before it is a known one, and the detail gives the type as
    // four hex digits.
    EXPECT_EQ(RefusalOf(WrittenLog([](TUninstallLog& l) {
                            l.Append(utRemoveFile, {"C:\\App\\a.exe", "", "", ""}, 0);
                            l.Append(0x83, {"x"}, 0);
                        }),
                        &detail),
              TLogRefusal::UnknownEntry);
    EXPECT_EQ(detail, "0x0083");
    // A record type with a name of its own is refused too: utUserDefined counts as unknown here.
    EXPECT_EQ(RefusalOf(WrittenLog([](TUninstallLog& l) { l.AppendRaw(utUserDefined, 0, "abc", 3); })),
              TLogRefusal::UnknownEntry);
}

} // namespace
} // namespace vs
