/*
 * Runs a built setup for the installation tests and reads back what it left on disk, in the
 * registry and in the uninstall log. RunInstall hands the path of a report file to the setup
 * through an environment variable, and ReadReport turns that file into the result's map. The
 * registry readers answer a failed lookup with an empty value, so a test must check what it got.
 * The registry cleanup classes delete on construction as well as on destruction, so a test has to
 * create them before it runs the setup.
 */
#include "InstallTestSupport.h"

#include <gtest/gtest.h>

#include "setupdata/SetupDataReader.h"
#include "system/CmnFunc2Win32.h"
#include "system/InstFunc.h"
#include "system/File.h"
#include "system/SharedCount.h"
#include "uninstlog/UninstLogRecords.h"

namespace vs::test {
namespace {

// Splits the text at CRLF and each line at its first '=', so "A=b=c" gives A the value "b=c".
// Lines without '=' are skipped, a repeated name keeps its last value, and a last line without
// CRLF still counts.
std::map<std::string, std::string> ReadReport(const std::string& Filename) {
    std::map<std::string, std::string> Values;
    const std::string Text = ReadWholeFile(Filename);
    size_t Start = 0;
    while (Start < Text.size()) {
        size_t End = Text.find("\r\n", Start);
        if (End == std::string::npos) End = Text.size();
        const std::string Line = Text.substr(Start, End - Start);
        if (size_t Eq = Line.find('='); Eq != std::string::npos) Values[Line.substr(0, Eq)] = Line.substr(Eq + 1);
        Start = End + 2;
    }
    return Values;
}

// The cases are the numeric values of the predefined registry roots. Another root comes out in
// decimal, 0x80000003 as "2147483651".
std::string RootName(uint32_t Root) {
    switch (Root) {
    case 0x80000000u: return "HKCR";
    case 0x80000001u: return "HKCU";
    case 0x80000002u: return "HKLM";
    default: return std::to_string(Root);
    }
}

} // namespace

std::string TInstallResult::BoxTexts() const {
    std::string S;
    for (const auto& B : Run.Boxes) S += "[" + B.Caption + "] " + B.Text() + "\n";
    return S;
}

TInstallResult RunInstall(const TBuiltSetup& Setup, const TTestDir& Work, const std::string& Arguments,
                          const std::vector<std::string>& Answers) {
    const std::string Report = Work / "report.txt";
    // A report left by an earlier run in the same folder must not be taken for this run's.
    DeleteFileA(Report.c_str());
    const std::string Temp = Work / "tmp";
    CreateDirectoryA(Temp.c_str(), nullptr);
    // Set before the setup starts, because a child process gets its copy of the environment when
    // it is created.
    TEnvScope Env("VS_TEST_REPORT", Report);
    TInstallResult R;
    R.Run = RunSetupProgram(Setup, Arguments, Temp, Answers);
    R.Report = ReadReport(Report);
    return R;
}

// The time in UTC as one 64-bit count of 100 ns units, or 0 when the attributes cannot be read.
uint64_t LastWriteTime(const std::string& Filename) {
    WIN32_FILE_ATTRIBUTE_DATA D;
    if (!GetFileAttributesExA(Filename.c_str(), GetFileExInfoStandard, &D)) return 0;
    return static_cast<uint64_t>(D.ftLastWriteTime.dwHighDateTime) << 32 | D.ftLastWriteTime.dwLowDateTime;
}

std::map<std::string, uint64_t> StoredTimeStamps(const TBuiltSetup& Setup, const std::string& App) {
    TSetupData Data;
    auto In = OpenFile(Setup.DataPath(), TFileMode::OpenRead);
    // The identifier stands before the data in the stream, so it has to be read first; when it is
    // refused the map stays empty.
    if (!ReadSetupDataId(*In)) return {};
    ReadSetupData(*In, Data);
    std::map<std::string, uint64_t> Stamps;
    for (const TFileEntry& F : Data.Entries.Files) {
        // Entries without a stored location have no time stamp to look up, and a negative index
        // must not reach FileLocations.
        if (F.LocationEntry < 0 || F.DestName.rfind("{app}", 0) != 0) continue;
        const TFileLocationEntry& L = Data.Entries.FileLocations[F.LocationEntry];
        uint64_t Time = L.TimeStamp;
        // Stamps not marked as UTC hold local time. They are converted with the machine's current
        // time zone, so that they can be compared with LastWriteTime.
        if (!L.Flags.Contains(lfTimeStampInUTC)) {
            FILETIME Local{static_cast<DWORD>(Time), static_cast<DWORD>(Time >> 32)}, Utc;
            LocalFileTimeToFileTime(&Local, &Utc);
            Time = static_cast<uint64_t>(Utc.dwHighDateTime) << 32 | Utc.dwLowDateTime;
        }
        // The 5 characters of "{app}" are cut off: with App "C:\X", "{app}\sub\a.txt" becomes
        // "C:\X\sub\a.txt". Of several entries with one destination the last wins.
        Stamps[App + F.DestName.substr(5)] = Time;
    }
    return Stamps;
}

bool FileExistsA(const std::string& Filename) {
    DWORD A = GetFileAttributesA(Filename.c_str());
    return A != INVALID_FILE_ATTRIBUTES && !(A & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirExistsA(const std::string& Dir) {
    DWORD A = GetFileAttributesA(Dir.c_str());
    return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY);
}

// Empty when nothing was found, which is what a test compares with. Folders are searched but not
// reported themselves, and the ending is compared with case.
std::string NoTemporaryFiles(const std::string& Dir) {
    std::string Found;
    for (const auto& Name : ListDir(Dir)) {
        const std::string Full = Dir + "\\" + Name;
        if (DirExistsA(Full)) Found += NoTemporaryFiles(Full);
        else if (Name.size() > 4 && Name.substr(Name.size() - 4) == ".tmp") Found += Full + " ";
    }
    return Found;
}

std::optional<int32_t> SharedCount(const std::string& Filename) {
    HKEY K;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, 0, KEY_QUERY_VALUE, &K) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD Type = 0;
    std::string Data(64, '\0');
    DWORD Size = static_cast<DWORD>(Data.size());
    // Size goes in as the buffer's 64 bytes and comes back as the length read, and only that part
    // is decoded. Longer data makes the call fail and gives no count.
    LONG S = RegQueryValueExA(K, Filename.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Data.data()), &Size);
    RegCloseKey(K);
    int32_t Count = 0;
    TSharedCountType T;
    if (S != ERROR_SUCCESS || !DecodeSharedCount(Type, std::string_view(Data.data(), Size), Count, T))
        return std::nullopt;
    return Count;
}

std::string UserName() {
    char Name[256];
    DWORD Size = sizeof Name;
    return GetUserNameA(Name, &Size) ? std::string(Name) : std::string();
}

std::vector<std::pair<std::string, std::string>> StringValues(HKEY Root, const std::string& Key) {
    std::vector<std::pair<std::string, std::string>> Values;
    HKEY K;
    if (RegOpenKeyExA(Root, Key.c_str(), 0, KEY_QUERY_VALUE, &K) != ERROR_SUCCESS) return Values;
    for (DWORD i = 0;; ++i) {
        char Name[1024];
        BYTE Data[4096];
        // RegEnumValueA overwrites both sizes with the lengths it found, so they must be reset to
        // the buffer sizes for each value.
        DWORD NameSize = sizeof Name, DataSize = sizeof Data, Type = 0;
        if (RegEnumValueA(K, i, Name, &NameSize, nullptr, &Type, Data, &DataSize) != ERROR_SUCCESS) break;
        std::string Text(reinterpret_cast<char*>(Data), DataSize);
        // String data normally counts its terminating NUL, which is dropped to let tests compare
        // plain text. A value of another type shows only its type number.
        if (Type == REG_SZ && !Text.empty() && Text.back() == '\0') Text.pop_back();
        else Text = "(type " + std::to_string(Type) + ")";
        Values.emplace_back(std::string(Name, NameSize), Text);
    }
    RegCloseKey(K);
    return Values;
}

std::pair<DWORD, std::string> RegValue(HKEY Root, const std::string& Key, const std::string& Name) {
    HKEY K;
    if (RegOpenKeyExA(Root, Key.c_str(), 0, KEY_QUERY_VALUE, &K) != ERROR_SUCCESS) return {REG_NONE, ""};
    DWORD Type = REG_NONE, Size = 0;
    std::string Data;
    // The first call asks for type and size alone, the second fetches the data. The bytes stay
    // raw: a REG_SZ "ab" stored with its terminator comes back as 3 bytes.
    if (RegQueryValueExA(K, Name.c_str(), nullptr, &Type, nullptr, &Size) == ERROR_SUCCESS) {
        Data.resize(Size);
        RegQueryValueExA(K, Name.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Data.data()), &Size);
        Data.resize(Size);
    }
    RegCloseKey(K);
    return {Type, Data};
}

TRegistrationCleanup::TRegistrationCleanup(std::vector<std::pair<HKEY, std::string>> K) : Keys(std::move(K)) {
    // Walks the member, since the parameter K has already been moved from.
    for (const auto& [Root, Key] : Keys) RegDeleteKeyIncludingSubkeys(Root, Key);
}

TRegistrationCleanup::~TRegistrationCleanup() {
    for (const auto& [Root, Key] : Keys) RegDeleteKeyIncludingSubkeys(Root, Key);
}

TFolderCleanup::~TFolderCleanup() { DelTree(Dir, true, true, true); }

std::string WineUninstallerList() {
    char Temp[MAX_PATH];
    GetTempPathA(MAX_PATH, Temp);
    const std::string Out = std::string(Temp) + "vs-uninstaller-list.txt";
    // The redirection needs cmd.exe. It strips the outermost pair of quotes, which leaves the
    // inner pair around the output path.
    TTestProcess P("cmd.exe /c \"uninstaller.exe --list > \"" + Out + "\"\"");
    P.Wait(60s);
    std::string Text = ReadWholeFile(Out);
    DeleteFileA(Out.c_str());
    return Text;
}

std::unique_ptr<TReadLog> ReadLog(const std::string& Filename) {
    auto Log = std::make_unique<TReadLog>();
    try {
        Log->ReadLogFile(Filename);
    } catch (const std::exception& E) {
        // Marks the test as failed but lets it go on, so the caller gets a log object, never null,
        // even when reading threw.
        ADD_FAILURE() << Filename << ": " << E.what();
    }
    return Log;
}

std::vector<std::string> Describe(const TUninstallLog& Log) {
    std::vector<std::string> Lines;
    for (const TUninstallRec& Rec : Log.Records()) {
        std::vector<std::string> S;
        // The call runs before the resize: it fills S, and the number it returns then becomes the
        // length of S.
        S.resize(TUninstallLog::DecodeStrings(Rec, 16, S));
        const char* Name = UninstallRecordTypeName(Rec.RecordType);
        std::string Line = Name ? Name : "unknown";
        switch (Rec.RecordType) {
        case utSetupStarted:
        case utSetupFinished: break;
        // Registry records show the root and then every string: root 0x80000002 with "a" and "b"
        // adds " HKLM a b".
        case utRegRemoveKeyTree:
        case utRegRemoveKeyIfEmpty:
        case utRegEmptyValue:
        case utRegRemoveValue:
            Line += " " + RootName(Rec.Extra);
            for (const auto& X : S) Line += " " + X;
            break;
        case utCheckMutexes:
        case utNotifyAssociations:
        case utReleaseSharedFile: Line += " " + (S.empty() ? std::string() : S[0]); break;
        // Trailing empty strings are dropped, though the first string stays, while inner ones keep
        // their place: "a", "", "b", "" with Extra 8 adds " a||b /8".
        default: {
            while (S.size() > 1 && S.back().empty()) S.pop_back();
            std::string Joined;
            for (size_t i = 0; i < S.size(); ++i) Joined += (i ? "|" : "") + S[i];
            Line += " " + Joined + " /" + std::to_string(Rec.Extra);
        }
        }
        Lines.push_back(Line);
    }
    return Lines;
}

TUninstallKeyCleanup::TUninstallKeyCleanup(std::string K) : Key(std::move(K)) {
    // Both roots are cleared, so a test need not know which of them the installation used.
    RegDeleteKeyIncludingSubkeys(HKEY_LOCAL_MACHINE, Key);
    RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, Key);
}

TUninstallKeyCleanup::~TUninstallKeyCleanup() {
    RegDeleteKeyIncludingSubkeys(HKEY_LOCAL_MACHINE, Key);
    RegDeleteKeyIncludingSubkeys(HKEY_CURRENT_USER, Key);
}

TSharedCountCleanup::TSharedCountCleanup(std::string F) : Filename(std::move(F)) {
    HKEY K;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, 0, KEY_SET_VALUE, &K) == ERROR_SUCCESS) {
        // Deletes only this file's value; the key and the counts of other files stay.
        RegDeleteValueA(K, Filename.c_str());
        RegCloseKey(K);
    }
}

TSharedCountCleanup::~TSharedCountCleanup() {
    HKEY K;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SharedDLLsKeyName, 0, KEY_SET_VALUE, &K) == ERROR_SUCCESS) {
        RegDeleteValueA(K, Filename.c_str());
        RegCloseKey(K);
    }
}

} // namespace vs::test
