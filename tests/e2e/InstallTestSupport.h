// Helpers of the installation tests: running an installation and reading what it left (times,
// shared counts, registry values, the uninstall log), and undoing what a test run leaves in the
// registry of the shared Wine prefix.
#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SetupRunner.h"
#include "uninstlog/UninstLog.h"

namespace vs::test {

// The setup program, and the installation step run on its own for what a test must control
// from outside (the moment of a cancel request, NeedsRestart without a restart).
inline constexpr const char* kSetupProgram = "..\\setup\\setup.exe";
inline constexpr const char* kInstallProgram = "install_runner.exe";

struct TInstallResult {
    TSetupRun Run;
    std::map<std::string, std::string> Report; // Ended, NeedsRestart, UninstallExe
    std::string BoxTexts() const;              // every message box shown, for failure messages
};

// Runs the setup with Arguments; its temporary files go to Work\tmp. Answers as RunSetupProgram.
TInstallResult RunInstall(const TBuiltSetup& Setup, const TTestDir& Work, const std::string& Arguments,
                          const std::vector<std::string>& Answers = {});

uint64_t LastWriteTime(const std::string& Filename);
// The time stamps the setup data holds for its files (those with an "{app}" destination), by
// destination with "{app}" replaced by App.
std::map<std::string, uint64_t> StoredTimeStamps(const TBuiltSetup& Setup, const std::string& App);
bool FileExistsA(const std::string& Filename);
bool DirExistsA(const std::string& Dir);
// The names of ".tmp" files anywhere below Dir, joined by blanks.
std::string NoTemporaryFiles(const std::string& Dir);
// The use count of a shared file under SharedDLLs, in any of its stored types; none when it has none.
std::optional<int32_t> SharedCount(const std::string& Filename);
std::string UserName();
// The string values of a key, in the order the key lists them.
std::vector<std::pair<std::string, std::string>> StringValues(HKEY Root, const std::string& Key);
// A value's type and raw data; type REG_NONE and no data when it cannot be read.
std::pair<DWORD, std::string> RegValue(HKEY Root, const std::string& Key, const std::string& Name);
// What Wine's own uninstaller program lists as installed.
std::string WineUninstallerList();

// An uninstall log read back by our reader.
class TReadLog : public TUninstallLog {
public:
    void ReportRecordError(const std::exception&) override {}
};
std::unique_ptr<TReadLog> ReadLog(const std::string& Filename);
// One line per record: its type's name, then what identifies it ("utRemoveFile C:\x /8").
std::vector<std::string> Describe(const TUninstallLog& Log);

// A file held open, others allowed to read it but not to write, rename or delete it, for as long
// as the object lives.
class THeldOpen {
public:
    explicit THeldOpen(const std::string& Filename)
        : H(CreateFileA(Filename.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr)) {}
    ~THeldOpen() {
        if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
    }
    THeldOpen(const THeldOpen&) = delete;
    THeldOpen& operator=(const THeldOpen&) = delete;
    bool Held() const { return H != INVALID_HANDLE_VALUE; }

private:
    HANDLE H;
};

// Removes the key (with its subkeys) now and again at the end of the test.
class TUninstallKeyCleanup {
public:
    explicit TUninstallKeyCleanup(std::string Key);
    ~TUninstallKeyCleanup();

private:
    std::string Key;
};

// Removes registry trees now and again at the end of the test.
class TRegistrationCleanup {
public:
    explicit TRegistrationCleanup(std::vector<std::pair<HKEY, std::string>> Keys);
    ~TRegistrationCleanup();

private:
    std::vector<std::pair<HKEY, std::string>> Keys;
};

// Removes a folder with its contents at the end of the test.
class TFolderCleanup {
public:
    explicit TFolderCleanup(std::string Dir) : Dir(std::move(Dir)) {}
    ~TFolderCleanup();

private:
    std::string Dir;
};

// Removes the file's shared count now and again at the end of the test.
class TSharedCountCleanup {
public:
    explicit TSharedCountCleanup(std::string Filename);
    ~TSharedCountCleanup();

private:
    std::string Filename;
};

} // namespace vs::test
