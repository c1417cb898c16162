// The file phase: every selected file entry is compared with what lies at its destination,
// written into a temporary file beside it and moved into place (or left for replacement at the
// next restart), counted as shared, queued for registration and recorded for the uninstaller.
#include <windows.h>

#include <memory>
#include <vector>

#include "extract/FileExtractor.h"
#include "install/EntrySide.h"
#include "install/InstallPhases.h"
#include "install/InstallServices.h"
#include "install/InstallUser.h"
#include "install/ReplaceRules.h"
#include "install/SetAsideFiles.h"
#include "run/ConstExpansion.h"
#include "run/EntrySelection.h"
#include "run/InternalError.h"
#include "run/RunState.h"
#include "system/CRC32.h"
#include "setupdata/Msgs.h"
#include "system/CmnFunc2Win32.h"
#include "system/Exceptions.h"
#include "system/File.h"
#include "system/FindHandleWin32.h"
#include "system/FunctionFailedError.h"
#include "system/InstFunc.h"
#include "system/RestartReplace.h"
#include "system/SharedCount.h"
#include "system/RunLog.h"
#include "system/VersionInfo.h"
#include "uninstlog/UninstallMessagesBlock.h"

namespace vs::install {
namespace {

constexpr uint32_t kCopyChunk = 65536;
// With the 250 ms pause between attempts this gives a file in use about five seconds to become
// free before the error box appears.
constexpr int kSilentRetries = 20;

// A file written by this run's attempt is deleted again unless it was moved or kept on purpose.
class TTempFileGuard {
public:
    ~TTempFileGuard() { Discard(); }
    void Set(const std::string& Name) { Path = Name; }
    void Release() { Path.clear(); }
    // Forgetting the name makes a second call harmless, so the clean-up after a failure and the
    // destructor can both run.
    void Discard() {
        if (!Path.empty()) DeleteFileA(Path.c_str());
        Path.clear();
    }
    const std::string& Name() const { return Path; }

private:
    std::string Path;
};

// In a folder this run created, a destination is presumed not to exist without asking (under
// Wine each question about a name that does not exist reads the whole folder): only this run
// could have put a file there, or someone else meanwhile, and the move into place, which never
// replaces a file, finds either. The attempt is then made again, asking (TAttemptEnd::AskAgain).
// Only for plain files whose fate does not depend on the answer before they are written.
bool MayPresumeNew(const TFileEntry& E) {
    return E.FileType == TFileType::UserFile && E.InstallFontName.empty() && !E.Options.Contains(foDontCopy) &&
           !E.Options.Contains(foOnlyIfDestFileExists);
}

enum class TAttemptEnd : uint8_t {
    Done,     // installed, skipped or nothing to do
    AskAgain, // a destination presumed new exists: not an error, the attempt is made again asking
};

// An empty Filename means that no file on disk is known to hold this location's data. CRC is taken
// over the lowercase full path, not over the file's contents.
struct TInstalledLocation {
    std::string Filename;
    uint32_t CRC = 0;
};

// One destination's progress through its attempts.
struct TFileJob {
    TFileJob(const TFileEntry& Entry, const TFileLocationEntry* Location, std::string SourceFile, std::string DestName,
             uint64_t ExternalSize)
        : Entry(Entry), Location(Location), SourceFile(std::move(SourceFile)), DestName(std::move(DestName)),
          ExternalSize(ExternalSize) {}

    // A reference into the entry list, so the job must not outlive that list.
    const TFileEntry& Entry;
    const TFileLocationEntry* Location; // none for an external file
    std::string SourceFile;             // an external source, or empty
    std::string DestName;               // the destination when given by the caller, or empty
    uint64_t ExternalSize = 0;

    bool FirstAttempt = true;
    bool ExistedBefore = false;
    bool MayPresumeNew = true; // false once a destination presumed new was found to exist
    uint32_t Bits = 0;
    uint32_t DestAttributes = 0; // of an existing destination, before this run changed them
    // Of the current attempt, for its error box and its clean-up.
    std::string DestFile, OperationText;
    bool Transferred = false;
    bool Reached = false;          // the attempt got to the destination's decision
    std::string KeptTemp, FontFile; // for the records: a temporary file kept, the font file
    std::string Why;                // the rule that decided, for the log
    TTempFileGuard Temp;
};

class TFilePhase {
public:
    TFilePhase(TInstallContext& C, TFileExtractor& Extractor) : C(C), R(C.Run), Extractor(Extractor) {
        Locations.resize(R.Data.Entries.FileLocations.size());
    }

    void Run();

private:
    void ProcessExternalEntry(const TFileEntry& E);
    void ProcessFileEntry(const TFileEntry& E, const std::string& SourceFile, const std::string& DestName, uint64_t Size);
    TAttemptEnd Attempt(TFileJob& J);
    bool ClearDestination(TFileJob& J, std::unique_ptr<TFile>& TempFile);
    bool AskAfterError(TFileJob& J, const std::string& ErrorText);
    bool AskYesNo(const std::string& Text, TAskKind Kind);
    bool ShouldReplace(TFileJob& J, const TFileFacts& Source);
    void Transfer(TFileJob& J, TFile& Dest, const std::string& CopyFrom);
    void FinishEntry(TFileJob& J);
    void AttemptFailed(TFileJob& J);
    std::unique_ptr<TFile> CreateTempBeside(const std::string& Dir, bool DirCreated, std::string& Name);
    std::string RegSvrExeFilename();
    void SetInstalledLocation(const TFileLocationEntry& Location, const std::string& Filename);
    const TFileLocationEntry& LocationOf(const TFileEntry& E) const;
    size_t LocationIndex(const TFileLocationEntry& L) const { return &L - R.Data.Entries.FileLocations.data(); }

    TInstallContext& C;
    setup::TRunState& R;
    TFileExtractor& Extractor;
    std::vector<TInstalledLocation> Locations;
};

// Covers what the options alone decide. The bits for an existing file, a font and a shared file
// are added later, when those facts are known.
uint32_t InitialFileBits(const TFileOptions& O) {
    uint32_t Bits = 0;
    if (O.Contains(foRegisterServer)) Bits |= utFile_RegisteredServer;
    if (O.Contains(foRegisterTypeLib)) Bits |= utFile_RegisteredTypeLib;
    if (O.Contains(foUninsRestartDelete)) Bits |= utFile_RestartDelete;
    if (O.Contains(foUninsRemoveReadOnly)) Bits |= utFile_ClearReadOnly;
    return Bits;
}

const TSetupLanguageEntry& ActiveLanguage() { return ActiveLanguageEntry(); }

} // namespace

// Brings stored times to UTC so that they compare with the file system's times. If the conversion
// fails, the stored value is used unchanged.
uint64_t LocationTimeUTC(const TFileLocationEntry& L) {
    if (L.Flags.Contains(lfTimeStampInUTC)) return L.TimeStamp;
    FILETIME Local{static_cast<DWORD>(L.TimeStamp), static_cast<DWORD>(L.TimeStamp >> 32)}, Utc{};
    if (!LocalFileTimeToFileTime(&Local, &Utc)) return L.TimeStamp;
    return static_cast<uint64_t>(Utc.dwHighDateTime) << 32 | Utc.dwLowDateTime;
}

bool GetFileDateTime(const std::string& Filename, uint64_t& Time) {
    Time = 0;
    WIN32_FIND_DATAA FD;
    if (!FindEntry(Filename, FD)) return false;
    if (FD.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    Time = static_cast<uint64_t>(FD.ftLastWriteTime.dwHighDateTime) << 32 | FD.ftLastWriteTime.dwLowDateTime;
    return true;
}

namespace {

const TFileLocationEntry& TFilePhase::LocationOf(const TFileEntry& E) const {
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends of
    // the range.
    if (static_cast<size_t>(E.LocationEntry) >= R.Data.Entries.FileLocations.size())
        setup::InternalError("File location entry out of range");
    return R.Data.Entries.FileLocations[E.LocationEntry];
}

void TFilePhase::Run() {
    for (const TFileEntry& E : R.Data.Entries.Files) {
        if (!setup::ShouldProcessEntry(&R.SelectedComponents, &R.SelectedTasks, E.Components, E.Tasks, E.Languages,
                                       E.Check))
            continue;
        NotifyEntry(seFile, R.Data.Entries.Files, E);
        const TEntrySide Side(C, EntryOn64BitSide(C, E.Options.Contains(fo32Bit), E.Options.Contains(fo64Bit)));
        if (E.LocationEntry >= 0)
            ProcessFileEntry(E, "", "", 0);
        else
            ProcessExternalEntry(E);
    }
}

void TFilePhase::ProcessExternalEntry(const TFileEntry& E) {
    const std::string Pattern = setup::ExpandConstant(E.SourceFilename);
    for (;;) {
        bool Matched = false;
        WIN32_FIND_DATAA FD;
        TFindHandle H(FindFirstFileA(Pattern.c_str(), &FD));
        if (H.Valid()) {
            // The matches are gathered first: installing one may add files to the same folder.
            std::vector<WIN32_FIND_DATAA> Matches;
            do
                if (!(FD.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) Matches.push_back(FD);
            while (FindNextFileA(H.Get(), &FD));
            for (const auto& M : Matches) {
                Matched = true;
                std::string Dest = setup::ExpandConstant(E.DestName);
                if (!E.Options.Contains(foCustomDestName)) Dest += M.cFileName;
                ProcessFileEntry(E, PathExtractPath(Pattern) + M.cFileName, Dest,
                                 static_cast<uint64_t>(M.nFileSizeHigh) << 32 | M.nFileSizeLow);
            }
        }
        if (Matched || E.Options.Contains(foSkipIfSourceDoesntExist)) return;
        std::string Text = SetupMessage(msgErrorReadingSource) + "\r\n" +
                           AddPeriod(FmtSetupMessage1(msgSourceDoesntExist, Pattern));
        if (AbortRetryIgnoreBox(C, Text, SetupMessage(msgFileAbortRetryIgnore))) return;
    }
}

void TFilePhase::ProcessFileEntry(const TFileEntry& E, const std::string& SourceFile, const std::string& DestName,
                                  uint64_t Size) {
    TFileJob J{E, E.LocationEntry >= 0 ? &LocationOf(E) : nullptr, SourceFile, DestName, Size};
    J.Bits = InitialFileBits(E.Options) | (C.On64BitSide ? ut_64BitSide : 0);
    int SilentRetries = 0;
    bool Succeeded = false;
    for (;;) {
        const uint64_t Saved = C.ProgressPosition;
        J.OperationText.clear();
        J.Transferred = false;
        J.Reached = false;
        try {
            if (Attempt(J) == TAttemptEnd::AskAgain) {
                AttemptFailed(J);
                if (J.Transferred) SetProgress(C, Saved);
                J.MayPresumeNew = false;
                continue;
            }
            Succeeded = true;
            break;
        } catch (const ECancelled&) {
            AttemptFailed(J);
            throw;
        } catch (const std::exception& Ex) {
            const std::string ErrorText = Ex.what();
            AttemptFailed(J);
            if (R.Data.Header.InstallMode != TSetupInstallMode::Normal && SilentRetries < kSilentRetries) {
                ++SilentRetries;
                if (J.Transferred) SetProgress(C, Saved);
                Sleep(250);
                HandlePendingEvents(C);
                continue;
            }
            const bool Ignore = AskAfterError(J, ErrorText);
            if (J.Transferred) SetProgress(C, Saved);
            J.Transferred = false;
            if (Ignore) break; // the file ends as a skipped one
        }
    }
    // Errors from here on are not the file's: they end the installation.
    if (Succeeded && J.Reached) FinishEntry(J);
    if (!J.Transferred) IncProgress(C, J.Location ? J.Location->UncompressedSize : J.ExternalSize);
    HandlePendingEvents(C);
    SetFilenameText(C, "", false);
}

// True for Ignore. The uninstaller's own file cannot be ignored: an installation without it
// could not be uninstalled.
bool TFilePhase::AskAfterError(TFileJob& J, const std::string& ErrorText) {
    std::string Text1 = J.DestFile + "\r\n\r\n";
    if (!J.OperationText.empty()) Text1 += J.OperationText + "\r\n";
    Text1 += AddPeriod(ErrorText);
    if (J.Entry.FileType != TFileType::UninstExe) return AbortRetryIgnoreBox(C, Text1, SetupMessage(msgFileAbortRetryIgnore));
    if (C.Host.Ask(Text1, TAskKind::Error, TAskButtons::RetryCancel) != TAnswer::Retry) throw ECancelled();
    return false;
}

bool TFilePhase::AskYesNo(const std::string& Text, TAskKind Kind) {
    return C.Host.Ask(Text, Kind, TAskButtons::YesNo) == TAnswer::Yes;
}

// The temporary file in the destination's folder, which is made (and recorded) first unless this
// run made it already and it is still there.
std::unique_ptr<TFile> TFilePhase::CreateTempBeside(const std::string& Dir, bool DirCreated, std::string& Name) {
    if (DirCreated) {
        try {
            return CreateUniqueFile(Dir, ".tmp", Name);
        } catch (const EInOutError& E) {
            if (E.ErrorCode != ERROR_PATH_NOT_FOUND) throw; // removed since: made again below
        }
    }
    CreateDirLogged(C, Dir, 0);
    return CreateUniqueFile(Dir, ".tmp", Name);
}

void TFilePhase::AttemptFailed(TFileJob& J) {
    J.Temp.Discard();
    // The guard no longer knows an uninstaller kept under its temporary name, because Attempt
    // released it. It has to be deleted by its recorded name, and the state goes back with it.
    if (J.Entry.FileType == TFileType::UninstExe && !C.UninstallTempExeFilename.empty()) {
        DeleteFileA(C.UninstallTempExeFilename.c_str());
        C.UninstallTempExeFilename.clear();
        C.UninstallerState = TUninstallerState::NotInstalled;
    }
}

std::string TFilePhase::RegSvrExeFilename() {
    // The name is chosen once and kept in the context, so a repeated attempt uses the same file
    // instead of leaving another one behind.
    if (C.RegSvrExeFilename.empty()) {
        auto CreateIn = [](const std::string& Dir) {
            std::string Name = GenerateUniqueName(Dir, ".exe");
            // Creating the file shows whether the directory can be written to, and CREATE_NEW
            // refuses a name that is already taken. If the Windows directory fails, the temporary
            // directory is used.
            HANDLE H = CreateFileA(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (H == INVALID_HANDLE_VALUE) return std::pair(Name, false);
            CloseHandle(H);
            return std::pair(Name, true);
        };
        auto [Name, Created] = CreateIn(R.WinDir);
        if (!Created) Name = CreateIn(GetTempDir()).first;
        C.RegSvrExeFilename = Name;
    }
    return C.RegSvrExeFilename;
}

bool TFilePhase::ShouldReplace(TFileJob& J, const TFileFacts& Source) {
    J.OperationText = SetupMessage(msgErrorReadingExistingDest);
    J.DestAttributes = GetFileAttributesA(J.DestFile.c_str());
    TFileFacts Existing;
    Existing.VersionKnown = GetVersionNumbers(J.DestFile, Existing.VersionMS, Existing.VersionLS);
    Existing.TimeKnown = GetFileDateTime(J.DestFile, Existing.Time);
    const TReplaceVerdict Verdict = JudgeReplace(J.Entry.Options, Source, Existing);
    J.Why = Verdict.Rule;
    switch (Verdict.Decision) {
    case TReplaceDecision::Skip: return false;
    case TReplaceDecision::AskKeepNewer:
        // Suppressed, the box's default: the existing file is kept.
        if (AskYesNo(J.DestFile + "\r\n\r\n" + SetupMessage(msgExistingFileNewer), TAskKind::Error)) return false;
        J.Why += ", the user chose to replace it";
        break;
    case TReplaceDecision::Replace: break;
    }
    // Suppressed, the existing file is overwritten.
    if (J.Entry.Options.Contains(foConfirmOverwrite) &&
        !AskYesNo(J.DestFile + "\r\n\r\n" + SetupMessage(msgFileExists), TAskKind::Confirmation)) {
        J.Why = "the user chose to keep the existing file";
        return false;
    }
    for (;;) {
        DWORD Attr = GetFileAttributesA(J.DestFile.c_str());
        if (Attr == INVALID_FILE_ATTRIBUTES || !(Attr & FILE_ATTRIBUTE_READONLY)) return true;
        if (!J.Entry.Options.Contains(foOverwriteReadOnly) &&
            AbortRetryIgnoreBox(C, J.DestFile, SetupMessage(msgExistingFileReadOnly)))
            return false;
        J.OperationText = SetupMessage(msgErrorChangingAttr);
        if (!SetFileAttributesA(J.DestFile.c_str(), Attr & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)))
            RaiseFunctionFailedError("SetFileAttributes");
    }
}

void TFilePhase::Transfer(TFileJob& J, TFile& Dest, const std::string& CopyFrom) {
    J.OperationText = SetupMessage(msgErrorReadingSource);
    if (CopyFrom.empty()) {
        TFileExtractor& X = Extractor;
        X.MoveToFile(*J.Location);
        J.OperationText = SetupMessage(msgErrorCopying);
        X.ExtractFileData(*J.Location, Dest, [this](uint32_t N) {
            IncProgress(C, N);
            HandlePendingEvents(C);
        });
        return;
    }
    auto Source = OpenFile(CopyFrom, TFileMode::OpenRead);
    J.OperationText = SetupMessage(msgErrorCopying);
    std::vector<uint8_t> Buffer(kCopyChunk);
    for (;;) {
        const uint32_t N = Source->Read(Buffer.data(), kCopyChunk);
        if (N == 0) break;
        Dest.WriteBuffer(Buffer.data(), N);
        if (J.Entry.ExternalSize != 0) IncProgress(C, N);
        HandlePendingEvents(C);
    }
}

// Makes way for the new file: an existing destination is renamed aside (a rollback moves it back),
// one this run wrote itself is deleted. True when the destination is in use and the new file is to
// replace it at the next restart instead.
bool TFilePhase::ClearDestination(TFileJob& J, std::unique_ptr<TFile>& TempFile) {
    J.OperationText = SetupMessage(msgErrorReplacingExistingFile);
    const bool Ours = C.FilesWritten.count(PathLowercase(ExpandFileName(J.DestFile))) != 0;
    if (Ours ? DeleteFileA(J.DestFile.c_str()) != 0 : SetAsideExisting(C, J.DestFile, J.DestAttributes)) return false;
    const DWORD Code = GetLastError();
    if ((Code == ERROR_ACCESS_DENIED || Code == ERROR_SHARING_VIOLATION) && J.Entry.Options.Contains(foRestartReplace)) {
        J.OperationText = SetupMessage(msgErrorRestartReplace);
        TempFile.reset();
        R.NeedsRestart = true;
        RestartReplace(J.Temp.Name(), J.DestFile);
        return true;
    }
    SetLastError(Code);
    RaiseFunctionFailedError(Ours ? "DeleteFile" : "MoveFile");
}

TAttemptEnd TFilePhase::Attempt(TFileJob& J) {
    const TFileEntry& E = J.Entry;
    // 1. A temporary file of the previous attempt is gone already (AttemptFailed).
    // 2. The destination.
    switch (E.FileType) {
    case TFileType::UninstExe:
        J.DestFile = R.UninstallExeFilename;
        if (J.DestFile.empty()) return TAttemptEnd::Done; // not uninstallable: no uninstaller to place
        break;
    case TFileType::RegSvrExe:
        if (C.RegisterFilesList.empty() || !R.NeedsRestart) return TAttemptEnd::Done;
        J.DestFile = RegSvrExeFilename();
        break;
    default:
        J.DestFile = J.DestName.empty() ? setup::ExpandConstant(E.DestName) : J.DestName;
        break;
    }
    // 3. Whether it existed before this entry touched it.
    const std::string TempDir = PathExtractPath(ExpandFileName(J.DestFile));
    const bool DirCreated = C.DirsCreated.count(PathLowercase(RemoveBackslash(TempDir))) != 0;
    const bool Presumed = DirCreated && J.MayPresumeNew && MayPresumeNew(E);
    const bool DestExists = Presumed ? false : FileExists(J.DestFile);
    if (J.FirstAttempt) {
        // A presumption holds once the file is in place; until then the next attempt is a first.
        J.FirstAttempt = Presumed;
        J.ExistedBefore = DestExists;
        if (J.ExistedBefore) J.Bits |= utFile_ExistedBeforeInstall;
    }
    // 4. What is known of the source.
    TFileFacts Source;
    if (J.Location) {
        Source.Time = LocationTimeUTC(*J.Location);
        Source.TimeKnown = true;
        Source.VersionKnown = J.Location->Flags.Contains(lfVersionInfoValid);
        Source.VersionMS = J.Location->FileVersionMS;
        Source.VersionLS = J.Location->FileVersionLS;
    } else {
        Source.TimeKnown = GetFileDateTime(J.SourceFile, Source.Time);
        Source.VersionKnown = GetVersionNumbers(J.SourceFile, Source.VersionMS, Source.VersionLS);
    }
    SetFilenameText(C, J.DestFile, true);
    // 6, 7. Whether to install at all.
    bool Install = !E.Options.Contains(foDontCopy);
    J.Why = Install ? "the file does not exist" : "not to be copied";
    if (Install && DestExists) Install = ShouldReplace(J, Source);
    else if (Install && E.Options.Contains(foOnlyIfDestFileExists) && !J.ExistedBefore) {
        Install = false;
        J.Why = "only if the file exists";
    }
    Log("File " + (J.Location ? "from the setup data" : J.SourceFile) + " to " + J.DestFile + ": " +
        (Install ? "installing" : "skipped") + " (" + J.Why + ")");

    J.KeptTemp.clear();
    J.FontFile.clear();
    std::string& KeptTemp = J.KeptTemp;
    std::string& FontFile = J.FontFile;
    J.Reached = true;
    if (Install) {
        // 8. Copy an already installed file of the same location rather than decompress again.
        std::string CopyFrom = J.SourceFile;
        if (CopyFrom.empty() && J.Location) {
            const TInstalledLocation& Slot = Locations[LocationIndex(*J.Location)];
            if (!Slot.Filename.empty() && FileExists(Slot.Filename)) CopyFrom = Slot.Filename;
        }
        bool FromSetupData = CopyFrom.empty();
        // 9. The temporary file beside the destination.
        J.OperationText = SetupMessage(msgErrorCreatingTemp);
        std::string TempName;
        // Open until it is moved into place: renamed through its handle, the file is not looked
        // up by name again (under Wine each lookup of a name that does not exist reads the whole
        // directory).
        std::unique_ptr<TFile> TempFile = CreateTempBeside(TempDir, DirCreated, TempName);
        J.Temp.Set(TempName);
        // 10. The data.
        J.Transferred = true;
        const uint64_t Saved = C.ProgressPosition;
        try {
            Transfer(J, *TempFile, CopyFrom);
        } catch (...) {
            SetProgress(C, Saved);
            J.Transferred = false;
            throw;
        }
        // 11. The uninstaller carries its messages at its end. The times are set after the
        // last write, through the same handle, so no write can change them again.
        if (E.FileType == TFileType::UninstExe && !R.CommandLine.DetachedMessages) {
            const TSetupLanguageEntry& L = ActiveLanguage();
            AppendUninstallMessagesBlock(
                *TempFile, EncodeUninstallMessagesBlock(L.MessagesData, L.DialogFontName, L.DialogFontSize));
            FromSetupData = false;
        }
        if (Source.TimeKnown) SetFileTimes(*TempFile, Source.Time);
        // 12. Into place.
        if (!E.InstallFontName.empty()) {
            FontFile = GetFontFileName(J.DestFile, R.FontDir);
            if (J.ExistedBefore) RemoveFontResourceA(FontFile.c_str());
        }
        const size_t SetAsideBefore = C.SetAside.size();
        const bool ReplacedAtRestart =
            DestExists && E.FileType != TFileType::UninstExe && ClearDestination(J, TempFile);
        if (ReplacedAtRestart || (E.FileType == TFileType::UninstExe && J.ExistedBefore)) {
            TempFile.reset();
            KeptTemp = J.Temp.Name();
            J.Temp.Release();
            if (E.FileType == TFileType::UninstExe) C.UninstallTempExeFilename = KeptTemp;
            if (FromSetupData) SetInstalledLocation(*J.Location, KeptTemp);
            ApplyEntryAttributes(KeptTemp, E.Attribs);
        } else {
            J.OperationText = SetupMessage(msgErrorRenamingTemp);
            const bool Renamed = RenameOpenFile(*TempFile, J.DestFile);
            TempFile.reset();
            if (!Renamed && !MoveFileA(J.Temp.Name().c_str(), J.DestFile.c_str())) {
                const DWORD Code = GetLastError();
                if (C.SetAside.size() > SetAsideBefore) PutBackLastSetAside(C);
                if (Presumed && (Code == ERROR_ALREADY_EXISTS || Code == ERROR_FILE_EXISTS)) return TAttemptEnd::AskAgain;
                SetLastError(Code);
                RaiseFunctionFailedError("MoveFile");
            }
            if (Presumed) J.FirstAttempt = false;
            J.Temp.Release();
            C.FilesWritten.insert(PathLowercase(ExpandFileName(J.DestFile)));
            if (FromSetupData) SetInstalledLocation(*J.Location, J.DestFile);
            if (E.Options.Contains(foDeleteAfterInstall)) R.FilesToDeleteAfterInstall.push_back(J.DestFile);
            ApplyEntryAttributes(J.DestFile, E.Attribs);
        }
        if (!E.InstallFontName.empty()) {
            InstallFont(FontFile, E.InstallFontName, !ReplacedAtRestart, R.IsNT);
            J.Bits |= utFile_IsFont;
        }
        J.OperationText.clear();
        Log(ReplacedAtRestart ? "Replaced at the next restart: " + J.DestFile : "Installed: " + J.DestFile);
        if (E.FileType == TFileType::UninstExe)
            C.UninstallerState =
                C.UninstallTempExeFilename.empty() ? TUninstallerState::Installed : TUninstallerState::WaitingInTemp;
        else if (!E.Options.Contains(foUninsNeverUninstall) && !E.Options.Contains(foSharedFile))
            C.Log.Append(utRemoveFile, {J.DestFile, KeptTemp, E.InstallFontName, FontFile}, J.Bits);
    }
    return TAttemptEnd::Done;
}

// Reached by installed and by skipped files alike.
void TFilePhase::FinishEntry(TFileJob& J) {
    const TFileEntry& E = J.Entry;
    const std::string& KeptTemp = J.KeptTemp;
    const std::string& FontFile = J.FontFile;
    if ((E.Options.Contains(foRegisterServer) || E.Options.Contains(foRegisterTypeLib)) && FileExists(J.DestFile))
        C.RegisterFilesList.push_back(
            {J.DestFile, E.Options.Contains(foRegisterTypeLib), E.Options.Contains(foNoRegError)});
    if (E.Options.Contains(foSharedFile)) {
        IncrementSharedCount(J.DestFile, J.ExistedBefore, C.On64BitSide);
        if (!E.Options.Contains(foUninsNeverUninstall)) {
            J.Bits |= utFile_SharedFile;
            C.Log.Append(utRemoveFile, {J.DestFile, KeptTemp, E.InstallFontName, FontFile}, J.Bits);
        } else {
            C.Log.Append(utReleaseSharedFile, {J.DestFile}, C.On64BitSide ? ut_64BitSide : 0);
        }
    }
}

// Remembers where a location's data now lies. If location 3 was written to a path and location 7
// now replaces it, slot 3 is emptied; otherwise a later entry for 3 would copy the data of 7.
void TFilePhase::SetInstalledLocation(const TFileLocationEntry& Location, const std::string& Filename) {
    const std::string Full = ExpandFileName(Filename);
    const std::string Key = PathLowercase(Full);
    // A cheap first test in the loop. Different paths can share a CRC, so the full comparison
    // decides.
    const uint32_t KeyCRC = CRC32Of(Key.data(), Key.size());
    for (TInstalledLocation& Slot : Locations)
        if (Slot.CRC == KeyCRC && !Slot.Filename.empty() && PathLowercase(Slot.Filename) == Key) Slot = {};
    // Stored after the loop, which would otherwise clear the new entry as a match for its own
    // path.
    Locations[LocationIndex(Location)] = {Full, KeyCRC};
}

} // namespace

void ProcessFileEntries(TInstallContext& C, TFileExtractor& Extractor) { TFilePhase(C, Extractor).Run(); }

} // namespace vs::install
