// The file phase alone, on external files: a first installation and its undo, a reinstallation over
// a different earlier version (the earlier file kept aside, put back by the rollback with its time
// stamp and attributes, deleted at a successful end), and the questions asked through the host.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "InstallPhaseTesting.h"
#include "extract/FileExtractor.h"
#include "install/InstallPhases.h"
#include "install/SetAsideFiles.h"
#include "system/Exceptions.h"
#include "system/InstFunc.h"

using namespace vs;
using namespace vs::install;
using namespace vs::test;

namespace {

void WriteText(const std::string& Name, const std::string& Text) {
    FILE* F = std::fopen(Name.c_str(), "wb");
    ASSERT_NE(F, nullptr) << Name;
    std::fwrite(Text.data(), 1, Text.size(), F);
    std::fclose(F);
}

std::string ReadText(const std::string& Name) {
    FILE* F = std::fopen(Name.c_str(), "rb");
    if (!F) return "<missing>";
    std::string Text;
    char Buffer[256];
    for (size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, F)) != 0;) Text.append(Buffer, N);
    std::fclose(F);
    return Text;
}

uint64_t WriteTime(const std::string& Name) {
    uint64_t Time = 0;
    GetFileDateTime(Name, Time);
    return Time;
}

// The names in Dir, sorted, without "." and "..".
std::vector<std::string> Names(const std::string& Dir) {
    std::vector<std::string> Out;
    WIN32_FIND_DATAA FD;
    HANDLE H = FindFirstFileA((Dir + "\\*").c_str(), &FD);
    if (H == INVALID_HANDLE_VALUE) return Out;
    do
        if (std::string(FD.cFileName) != "." && std::string(FD.cFileName) != "..") Out.push_back(FD.cFileName);
    while (FindNextFileA(H, &FD));
    FindClose(H);
    std::sort(Out.begin(), Out.end());
    return Out;
}

class FileEntries : public InstallPhaseTest {
protected:
    void SetUp() override {
        InstallPhaseTest::SetUp();
        Dir = GetTempDir() + "vs-files-" + Unique;
        for (const char* Sub : {"", "\\v1", "\\v2", "\\app"}) CreateDirectoryA((Dir + Sub).c_str(), nullptr);
        WriteText(Dir + "\\v1\\app.txt", "version one");
        WriteText(Dir + "\\v2\\app.txt", "version two, which differs");
        Dest = Dir + "\\app\\app.txt";
    }
    void TearDown() override {
        SetFileAttributesA(Dest.c_str(), FILE_ATTRIBUTE_NORMAL);
        DelTree(Dir, true, true, true);
        InstallPhaseTest::TearDown();
    }
    TFileEntry Entry(const std::string& Version, TFileOptions Options = {}) const {
        TFileEntry E;
        E.SourceFilename = Dir + "\\" + Version + "\\app.txt";
        E.DestName = Dir + "\\app\\";
        E.Options = Options;
        return E;
    }
    void Process(std::vector<TFileEntry> Entries) {
        setup::Run().Data.Entries.Files = std::move(Entries);
        ProcessFileEntries(C, Extractor);
    }
    // The earlier version as an earlier installation left it: read-only and hidden, a day old.
    void InstallEarlierVersion() {
        CopyFileA((Dir + "\\v1\\app.txt").c_str(), Dest.c_str(), FALSE);
        HANDLE H = CreateFileA(Dest.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        FILETIME Old{0x12345678, 0x01D00000};
        SetFileTime(H, nullptr, nullptr, &Old);
        CloseHandle(H);
        SetFileAttributesA(Dest.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
        EarlierTime = WriteTime(Dest);
    }

    TFileExtractor Extractor{FileExtractorContext(), TDecompressorKind::Zlib}; // external files need none
    std::string Dir, Dest;
    uint64_t EarlierTime = 0;
};

} // namespace

TEST_F(FileEntries, FirstInstallationIsUndoneWithoutTrace) {
    Process({Entry("v2")});
    EXPECT_EQ(ReadText(Dest), "version two, which differs");
    EXPECT_TRUE(C.SetAside.empty());
    ASSERT_EQ(RecordTexts(C.Log).size(), 1u);
    EXPECT_EQ(RecordTexts(C.Log)[0], "82 0: " + Dest + "|||");
    Undo();
    PutBackOverwritten(C);
    EXPECT_EQ(Names(Dir + "\\app"), std::vector<std::string>{});
}

TEST_F(FileEntries, ReinstallationOverADifferentVersionIsRolledBack) {
    InstallEarlierVersion();
    Process({Entry("v2", {foOverwriteReadOnly})});
    EXPECT_EQ(ReadText(Dest), "version two, which differs");
    // The earlier file waits beside it, renamed, not copied.
    ASSERT_EQ(C.SetAside.size(), 1u);
    EXPECT_EQ(ReadText(C.SetAside[0].Aside), "version one");
    EXPECT_EQ(PathExtractPath(C.SetAside[0].Aside), PathExtractPath(Dest));
    EXPECT_EQ(RecordTexts(C.Log), std::vector<std::string>{"82 1: " + Dest + "|||"});

    Undo();
    PutBackOverwritten(C);
    EXPECT_EQ(ReadText(Dest), "version one");
    EXPECT_EQ(WriteTime(Dest), EarlierTime);
    EXPECT_EQ(GetFileAttributesA(Dest.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(Names(Dir + "\\app"), std::vector<std::string>{"app.txt"});
}

TEST_F(FileEntries, ReinstallationThatSucceedsDeletesTheEarlierFile) {
    InstallEarlierVersion();
    // Two entries for one destination: the second replaces this run's own file and keeps no copy.
    Process({Entry("v1", {foOverwriteReadOnly}), Entry("v2")});
    EXPECT_EQ(C.SetAside.size(), 1u);
    ForgetOverwritten(C);
    EXPECT_EQ(ReadText(Dest), "version two, which differs");
    EXPECT_EQ(Names(Dir + "\\app"), std::vector<std::string>{"app.txt"});
}

TEST_F(FileEntries, QuestionsGoThroughTheHost) {
    struct Case {
        const char* Name;
        TFileEntry Entry;
        bool Uninstaller;
        std::vector<TAnswer> Answers;
        bool Cancelled;
        std::string Asked; // in the last question
    };
    TFileEntry Missing = Entry("v3");
    TFileEntry Confirm = Entry("v2", {foConfirmOverwrite});
    TFileEntry Uninstaller = Entry("v2");
    Uninstaller.FileType = TFileType::UninstExe;
    const Case Cases[] = {
        {"missing source, Ignore", Missing, false, {TAnswer::Ignore}, false, Dir + "\\v3"},
        {"missing source, Abort", Missing, false, {TAnswer::Abort}, true, Dir + "\\v3"},
        {"overwrite not confirmed", Confirm, false, {TAnswer::No}, false, Dest},
        // A file stands where the uninstaller's folder goes: the error offers Retry and Cancel only.
        {"uninstaller, Retry then Cancel", Uninstaller, true, {TAnswer::Retry, TAnswer::Cancel}, true, Dest},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        DeleteFileA(Dest.c_str());
        WriteText(Dest, "theirs");
        setup::Run().UninstallExeFilename = K.Uninstaller ? Dest + "\\unins000.exe" : "";
        Host.Answers = K.Answers;
        Host.Asked.clear();
        bool Cancelled = false;
        try {
            Process({K.Entry});
        } catch (const ECancelled&) {
            Cancelled = true;
        }
        EXPECT_EQ(Cancelled, K.Cancelled);
        EXPECT_TRUE(Host.Answers.empty()) << "questions not asked";
        ASSERT_EQ(Host.Asked.size(), K.Answers.size());
        EXPECT_NE(Host.Asked.back().find(K.Asked), std::string::npos) << Host.Asked.back();
        EXPECT_EQ(ReadText(Dest), "theirs");
        C.Log.Clear();
        C.SetAside.clear();
    }
    EXPECT_EQ(Host.AskedButtons, (std::vector<TAskButtons>{TAskButtons::AbortRetryIgnore, TAskButtons::AbortRetryIgnore,
                                                           TAskButtons::YesNo, TAskButtons::RetryCancel,
                                                           TAskButtons::RetryCancel}));
}
