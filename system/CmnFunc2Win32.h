// Common functions that call the system: file and directory tests, INI files, the environment and
// command line, system directories, the registry, privileges, fonts and libraries. None of them
// raises errors for ordinary failures: they return empty strings, False or the API status.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "system/CmnFunc2.h"

namespace vs {

// Sets the process error mode for its lifetime and restores the previous one afterwards.
class TErrorModeGuard {
public:
    explicit TErrorModeGuard(UINT mode) : Previous(SetErrorMode(mode)) {}
    ~TErrorModeGuard() { SetErrorMode(Previous); }
    TErrorModeGuard(const TErrorModeGuard&) = delete;
    TErrorModeGuard& operator=(const TErrorModeGuard&) = delete;

private:
    UINT Previous;
};

// A trailing backslash is ignored; an empty floppy drive shows no system dialog.
bool FileExists(const std::string& Name);
bool DirExists(const std::string& Name);
bool FileOrDirExists(const std::string& Name);

// An empty Filename stands for the system's win.ini in every INI function.
std::string GetIniString(const std::string& Section, const std::string& Key, const std::string& Default,
                         const std::string& Filename);
int32_t GetIniInt(const std::string& Section, const std::string& Key, int32_t Default, int32_t Min, int32_t Max,
                  const std::string& Filename);
bool GetIniBool(const std::string& Section, const std::string& Key, bool Default, const std::string& Filename);
bool IniKeyExists(const std::string& Section, const std::string& Key, const std::string& Filename);
bool IsIniSectionEmpty(const std::string& Section, const std::string& Filename);
bool SetIniString(const std::string& Section, const std::string& Key, const std::string& Value,
                  const std::string& Filename);
bool SetIniInt(const std::string& Section, const std::string& Key, int32_t Value, const std::string& Filename);
bool SetIniBool(const std::string& Section, const std::string& Key, bool Value, const std::string& Filename);
void DeleteIniEntry(const std::string& Section, const std::string& Key, const std::string& Filename);
void DeleteIniSection(const std::string& Section, const std::string& Filename);
// Deletes the INI file Filename when it holds no entry, only blank lines and section headers
// (win.ini, the empty name, is never deleted).
void DeleteIniFileIfEmpty(const std::string& Filename);

// Empty when the variable does not exist.
std::string GetEnv(const std::string& Name);
// The tail and parameters of this process's command line; ParamStr (0) is the program's file name
// and an index out of range gives an empty string.
std::string GetCmdTail();
int ParamCount();
std::string ParamStr(int Index);

// LongName unchanged when the system cannot shorten it.
std::string GetShortName(const std::string& LongName);
std::string GetWinDir();
std::string GetSystemDir();
// The system's temporary directory, absolute and with a trailing backslash.
std::string GetTempDir();
bool UsingWinNT();
// The full path of Name (GetFullPathName); Name unchanged when the system cannot tell.
std::string ExpandFileName(const std::string& Name);
bool FileCopy(const std::string& ExistingFile, const std::string& NewFile, bool FailIfExists);

// REG_SZ or REG_EXPAND_SZ (unexpanded); Value is set only on success.
bool RegQueryStringValue(HKEY Key, const std::string& Name, std::string& Value);
// REG_MULTI_SZ; the nulls between the strings are kept.
bool RegQueryMultiStringValue(HKEY Key, const std::string& Name, std::string& Value);
bool RegValueExists(HKEY Key, const std::string& Name);
// How RegValueExists tells on Windows 9x whether a key has a default value: that system reports
// the default value as present always, so the values are listed instead.
bool RegDefaultValueListed(HKEY Key);
// The key and everything below it. An empty Name, which would stand for Root itself, is refused
// with ERROR_INVALID_PARAMETER.
// View is 0 or the access flag choosing a registry view (system/RegistryView.h).
LONG RegDeleteKeyIncludingSubkeys(HKEY Root, const std::string& Name, REGSAM View = 0);
// Deletes the key only when it has neither subkeys nor values; else ERROR_DIR_NOT_EMPTY.
LONG RegDeleteKeyIfEmpty(HKEY Root, const std::string& Name, REGSAM View = 0);
// RegDeleteKeyA, in the given view through RegDeleteKeyExA where Windows has it.
LONG RegDeleteKeyInView(HKEY Root, const std::string& Name, REGSAM View);
std::string GetProgramFilesPath();
std::string GetCommonFilesPath();

bool IsAdminLoggedOn();
bool IsPowerUserLoggedOn();
// Membership of a built-in group decided from the thread's or process's token groups, as on
// systems without CheckTokenMembership. Exposed so it can be checked against that function.
bool IsMemberOfGroupByTokenGroups(DWORD GroupRid);

LANGID GetUILanguage();
// The fallback of GetUILanguage for systems without GetUserDefaultUILanguage.
LANGID GetUILanguageFromRegistry(bool IsNT);

bool FontExists(const std::string& FaceName);
// LoadLibraryA under ErrorMode; the previous error mode is restored afterwards.
HMODULE SafeLoadLibrary(const std::string& Filename, UINT ErrorMode);
// The width of S in pixels on DC; with Prefix the accelerator "&"s are removed first.
int GetTextWidth(HDC DC, const std::string& S, bool Prefix);

} // namespace vs
