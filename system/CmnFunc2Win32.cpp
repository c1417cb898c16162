// Common functions that call the system (Windows build).
#include "system/CmnFunc2Win32.h"

#include "system/LibraryWin32.h"

#include <cstring>
#include <memory>
#include <vector>

#include "system/HandleWin32.h"
#include "system/RegKeyWin32.h"

namespace vs {

namespace {

// ---- small owners of system objects ----

class THandleOwner {
public:
    // Takes ownership of h, which must be an open handle: the destructor closes it without a test.
    // Copying is deleted because two owners would close the same handle twice.
    explicit THandleOwner(HANDLE h) : H(h) {}
    ~THandleOwner() { CloseHandle(H); }
    THandleOwner(const THandleOwner&) = delete;
    THandleOwner& operator=(const THandleOwner&) = delete;
    HANDLE Get() const { return H; }

private:
    HANDLE H;
};

// Holds the screen's device context for one scope. GetDC can fail, so callers must test Get() for
// null before drawing or measuring with it.
class TScreenDC {
public:
    TScreenDC() : DC(GetDC(nullptr)) {}
    ~TScreenDC() {
        if (DC) ReleaseDC(nullptr, DC);
    }
    TScreenDC(const TScreenDC&) = delete;
    TScreenDC& operator=(const TScreenDC&) = delete;
    HDC Get() const { return DC; }

private:
    HDC DC;
};

// Keeps a library loaded for the life of the object. Addresses obtained from it through
// ProcAddress must not be called after the object is destroyed, since the code may then be
// unmapped.
class TLibrary {
public:
    explicit TLibrary(const char* name) : H(LoadLibraryA(name)) {}
    ~TLibrary() {
        if (H) FreeLibrary(H);
    }
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;
    HMODULE Get() const { return H; }

private:
    HMODULE H;
};

// SIDs from AllocateAndInitializeSid must go back through FreeSid, not delete; unique_ptr calls
// this only for a non-null pointer.
struct TSidDeleter {
    void operator()(void* sid) const { FreeSid(sid); }
};
using TSidPtr = std::unique_ptr<void, TSidDeleter>;

// GetProcAddress's result as the function type it is known to have.
template <typename Fn> Fn ProcAddress(HMODULE module, const char* name) {
    // A null module gives a null function, so callers can pass a failed load straight in and need
    // only one test, on the result.
    if (!module) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// ---- files ----

DWORD AttributesOf(const std::string& name) {
    // A trailing backslash is taken off first, so "C:\dir\" is queried as "C:\dir", while "C:\"
    // keeps its own because "C:" would mean the current directory on that drive.
    std::string path = RemoveBackslashUnlessRoot(name);
    // SEM_FAILCRITICALERRORS makes the query fail quietly, instead of the system showing a message
    // box, when for example a drive holds no disk.
    TErrorModeGuard guard(SEM_FAILCRITICALERRORS);
    return GetFileAttributesA(path.c_str());
}

// ---- INI files ----

const char* OrNull(const std::string* s) { return s ? s->c_str() : nullptr; }

// An empty filename selects WIN.INI through the profile functions that take no file. A null key
// asks for the names of all keys in the section, each ended by a null, instead of one value.
DWORD ReadProfile(const std::string& section, const std::string* key, const char* def, char* buffer, DWORD size,
                  const std::string& filename) {
    if (filename.empty()) return GetProfileStringA(section.c_str(), OrNull(key), def, buffer, size);
    return GetPrivateProfileStringA(section.c_str(), OrNull(key), def, buffer, size, filename.c_str());
}

// The null pointers carry meaning here: a null value deletes the key, and a null key deletes the
// whole section. An empty string, by contrast, is stored as an empty value.
bool WriteProfile(const std::string& section, const std::string* key, const std::string* value,
                  const std::string& filename) {
    if (filename.empty()) return WriteProfileStringA(section.c_str(), OrNull(key), OrNull(value)) != FALSE;
    return WritePrivateProfileStringA(section.c_str(), OrNull(key), OrNull(value), filename.c_str()) != FALSE;
}

// ---- buffers the system fills ----

// Calls fill (buffer, size) with a growing buffer until the result fits. fill returns the length
// written, or the size needed (including the null) when the buffer is too small, or 0 on failure.
template <typename Fill> bool FillGrowing(std::string& result, DWORD initialSize, Fill fill) {
    std::string buffer(initialSize, '\0');
    // A result that keeps changing (another thread, a misbehaving system) must not loop forever.
    for (int attempt = 0; attempt < 16; ++attempt) {
        DWORD n = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return false;
        // Success is strictly less than the buffer size, because the reported length leaves out
        // the terminating null. With 260 bytes a result of 259 fits, while 300 means that 300
        // bytes are needed.
        if (n < buffer.size()) {
            buffer.resize(n);
            result = std::move(buffer);
            return true;
        }
        // When n equals the buffer size, growing to n would repeat the same call, so the size is
        // doubled instead.
        buffer.resize(n > buffer.size() ? n : buffer.size() * 2);
    }
    return false;
}

// The path is worked out from the text and the current directory, so the file need not exist. On
// failure the name comes back unchanged.
std::string FullPathOf(const std::string& name) {
    std::string full;
    if (!FillGrowing(full, MAX_PATH, [&](char* buf, DWORD size) {
            return GetFullPathNameA(name.c_str(), size, buf, nullptr);
        }))
        return name;
    return full;
}

// ---- registry ----

bool QueryStringOfType(HKEY key, const std::string& name, std::string& value, DWORD type1, DWORD type2) {
    // A value that grows between the size query and the read is read again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        DWORD type = 0, size = 0;
        // This first call passes no buffer and only learns type and size. A value of another type
        // is refused before anything is read.
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            (type != type1 && type != type2))
            return false;
        // Fewer than two bytes can hold no more than a terminating null, so the value counts as
        // found but empty.
        if (size < 2) {
            value.clear();
            return true;
        }
        std::string data(size, '\0');
        LONG status = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS || (type != type1 && type != type2)) return false;
        // size now holds the bytes really read, which can be fewer than the first call reported if
        // the value shrank in between.
        data.resize(size);
        // Only a terminating null is dropped: data stored without one keeps its last character.
        if (!data.empty() && data.back() == '\0') data.pop_back();
        value = std::move(data);
        return true;
    }
    return false;
}

// A missing key or value gives an empty string, so callers cannot tell the two apart from a value
// stored empty.
std::string CurrentVersionString(const char* valueName) {
    TRegKey key;
    std::string result;
    if (key.Open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", KEY_QUERY_VALUE) ==
        ERROR_SUCCESS)
        RegQueryStringValue(key.Get(), valueName, result);
    return result;
}

// ---- privileges ----

TSidPtr BuiltinGroupSid(DWORD rid) {
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID sid = nullptr;
    // Builds the SID S-1-5-32-rid, for example S-1-5-32-544 for the administrators. The count of 2
    // makes the system use only the first two sub-authorities; the zeros merely fill the parameter
    // list.
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, rid, 0, 0, 0, 0, 0, 0, &sid))
        return nullptr;
    return TSidPtr(sid);
}

bool TokenHasGroup(HANDLE token, PSID sid) {
    DWORD size = 0;
    // This call is expected to fail; its purpose is to put the needed byte count into size.
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    if (size == 0) return false;
    // TOKEN_GROUPS holds pointers; a buffer of pointer-sized items keeps them aligned.
    std::vector<void*> buffer(size / sizeof(void*) + 1);
    if (!GetTokenInformation(token, TokenGroups, buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(void*)),
                             &size))
        return false;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        const SID_AND_ATTRIBUTES& group = groups->Groups[i];
        // Membership counts only when the group is enabled and not marked deny-only. A filtered
        // token, such as an administrator's without elevation, still lists the group but must not
        // pass as a member.
        if (EqualSid(sid, group.Sid) &&
            (group.Attributes & (SE_GROUP_ENABLED | SE_GROUP_USE_FOR_DENY_ONLY)) == SE_GROUP_ENABLED)
            return true;
    }
    return false;
}

bool IsMemberOfBuiltinGroup(DWORD rid) {
    // Windows 9x has no accounts with privileges, so every user is treated as a member of the
    // group asked about.
    if (!UsingWinNT()) return true;
    // CheckTokenMembership is missing before Windows 2000; linking it would keep the program from
    // loading on older systems.
    if (LOWORD(GetVersion()) >= 5) {
        using TCheckTokenMembership = BOOL(WINAPI*)(HANDLE, PSID, PBOOL);
        // The library stays loaded until this block ends, which covers the call through check.
        TLibrary advapi("advapi32.dll");
        if (auto check = ProcAddress<TCheckTokenMembership>(advapi.Get(), "CheckTokenMembership")) {
            TSidPtr sid = BuiltinGroupSid(rid);
            BOOL member = FALSE;
            // Once the function is found its answer is final: a SID that cannot be built or a
            // failed call counts as not a member. Only a missing function leads on to the token
            // search below.
            return sid && check(nullptr, sid.get(), &member) && member;
        }
    }
    return IsMemberOfGroupByTokenGroups(rid);
}

int CALLBACK FontFoundProc(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // A nonzero result continues the enumeration; further fonts only set the same flag again.
    return 1;
}

} // namespace

// ---- text functions over the system's lead bytes ----

std::string AddBackslash(const std::string& S) { return AddBackslash(S, SystemLeadBytes()); }
std::string RemoveBackslash(const std::string& S) { return RemoveBackslash(S, SystemLeadBytes()); }
std::string RemoveBackslashUnlessRoot(const std::string& S) {
    return RemoveBackslashUnlessRoot(S, SystemLeadBytes());
}
std::string AddQuotes(const std::string& S) { return AddQuotes(S, SystemLeadBytes()); }
std::string RemoveAccelChar(const std::string& S) { return RemoveAccelChar(S, SystemLeadBytes()); }

// Trail bytes are not skipped, which does not change the answer: the lead byte in front of one has
// already returned True.
bool ContainsLeadByte(std::string_view S) {
    for (char c : S)
        if (IsDBCSLeadByte(static_cast<BYTE>(c))) return true;
    return false;
}

// ---- files ----

bool FileExists(const std::string& Name) {
    DWORD attrs = AttributesOf(Name);
    // The failure value has all bits set, the directory bit included, so it must be ruled out
    // explicitly before the attributes are believed; DirExists would otherwise accept a missing
    // name.
    return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirExists(const std::string& Name) {
    DWORD attrs = AttributesOf(Name);
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileOrDirExists(const std::string& Name) { return AttributesOf(Name) != INVALID_FILE_ATTRIBUTES; }

bool FileCopy(const std::string& ExistingFile, const std::string& NewFile, bool FailIfExists) {
    return CopyFileA(ExistingFile.c_str(), NewFile.c_str(), FailIfExists) != FALSE;
}

// ---- INI files ----

std::string GetIniString(const std::string& Section, const std::string& Key, const std::string& Default,
                         const std::string& Filename) {
    char buffer[1024];
    DWORD n = ReadProfile(Section, &Key, Default.c_str(), buffer, sizeof buffer, Filename);
    // The buffer holds 1023 characters and a null, so a longer value comes back cut to 1023.
    return std::string(buffer, n < sizeof buffer ? n : sizeof buffer - 1);
}

int32_t GetIniInt(const std::string& Section, const std::string& Key, int32_t Default, int32_t Min, int32_t Max,
                  const std::string& Filename) {
    // The empty default makes an absent key look like an empty value, and IniStrToInt turns both
    // into Default.
    return IniStrToInt(GetIniString(Section, Key, "", Filename), Default, Min, Max);
}

bool GetIniBool(const std::string& Section, const std::string& Key, bool Default, const std::string& Filename) {
    // Any nonzero integer reads as True. Text such as "yes" does not convert and therefore gives
    // Default.
    return GetIniInt(Section, Key, Default ? 1 : 0, 0, 0, Filename) != 0;
}

bool IniKeyExists(const std::string& Section, const std::string& Key, const std::string& Filename) {
    // No default can tell "absent" from a stored value equal to it, but no value equals both.
    for (const char* sentinel : {"x1234x", "x5678x"}) {
        char buffer[8];
        ReadProfile(Section, &Key, sentinel, buffer, sizeof buffer, Filename);
        buffer[sizeof buffer - 1] = '\0';
        // A stored "x1234x" equals the first sentinel but differs from the second, so the key is
        // still found. Longer values are cut to fit the buffer and differ as well.
        if (std::strcmp(buffer, sentinel) != 0) return true;
    }
    return false;
}

bool IsIniSectionEmpty(const std::string& Section, const std::string& Filename) {
    char buffer[256];
    buffer[0] = '\0';
    ReadProfile(Section, nullptr, "", buffer, sizeof buffer, Filename);
    // The list of key names starts with the first name, so one byte decides. A list too long for
    // the buffer is cut, but its beginning remains.
    return buffer[0] == '\0';
}

bool SetIniString(const std::string& Section, const std::string& Key, const std::string& Value,
                  const std::string& Filename) {
    return WriteProfile(Section, &Key, &Value, Filename);
}

bool SetIniInt(const std::string& Section, const std::string& Key, int32_t Value, const std::string& Filename) {
    return SetIniString(Section, Key, std::to_string(Value), Filename);
}

bool SetIniBool(const std::string& Section, const std::string& Key, bool Value, const std::string& Filename) {
    return SetIniString(Section, Key, Value ? "1" : "0", Filename);
}

void DeleteIniEntry(const std::string& Section, const std::string& Key, const std::string& Filename) {
    WriteProfile(Section, &Key, nullptr, Filename);
}

void DeleteIniSection(const std::string& Section, const std::string& Filename) {
    WriteProfile(Section, nullptr, nullptr, Filename);
}

void DeleteIniFileIfEmpty(const std::string& Filename) {
    if (Filename.empty()) return;
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, Filename.c_str()); // the system's cached copy written out
    std::string Text;
    {
        const THandle H(CreateFileA(Filename.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!H) return;
        char Buffer[4096];
        DWORD Got = 0;
        while (ReadFile(H.Get(), Buffer, sizeof Buffer, &Got, nullptr) && Got != 0) {
            Text.append(Buffer, Got);
            if (Text.size() > (1u << 20)) return; // a file this size holds entries
        }
    }
    if (IniTextHasEntries(Text)) return;
    DeleteFileA(Filename.c_str());
}

// ---- environment and command line ----

std::string GetEnv(const std::string& Name) {
    std::string value;
    // An unset variable and an empty one both make the system report 0; value then stays empty,
    // and callers see no difference.
    FillGrowing(value, 255, [&](char* buf, DWORD size) { return GetEnvironmentVariableA(Name.c_str(), buf, size); });
    return value;
}

std::string GetCmdTail() { return GetCmdTail(std::string(GetCommandLineA())); }

// The command line is split again on each call, by the same rules as in ParamStr, so 1 to
// ParamCount are valid indexes there.
int ParamCount() { return static_cast<int>(SplitCmdTail(GetCmdTail()).size()); }

std::string ParamStr(int Index) {
    if (Index == 0) {
        char buffer[MAX_PATH];
        DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
        // A length equal to the buffer size means the path was cut; an empty string is returned
        // rather than a wrong path.
        return std::string(buffer, n < sizeof buffer ? n : 0);
    }
    std::vector<std::string> params = SplitCmdTail(GetCmdTail());
    // Negative indexes are tested before the cast, which would turn them into huge positive
    // numbers. Index equal to params.size() is valid because parameters count from 1.
    if (Index < 0 || static_cast<size_t>(Index) > params.size()) return {};
    return params[static_cast<size_t>(Index) - 1];
}

// ---- system directories ----

std::string GetShortName(const std::string& LongName) {
    std::string shortName;
    // The system can shorten only a path that exists; for others, and on any other failure, the
    // long name is returned so the caller still has a usable path.
    if (!FillGrowing(shortName, MAX_PATH, [&](char* buf, DWORD size) {
            return GetShortPathNameA(LongName.c_str(), buf, size);
        }))
        return LongName;
    return shortName;
}

std::string GetWinDir() {
    std::string dir;
    FillGrowing(dir, MAX_PATH, [](char* buf, DWORD size) { return GetWindowsDirectoryA(buf, size); });
    return dir;
}

std::string GetSystemDir() {
    std::string dir;
    FillGrowing(dir, MAX_PATH, [](char* buf, DWORD size) { return GetSystemDirectoryA(buf, size); });
    return dir;
}

std::string GetTempDir() {
    std::string dir;
    // The first variable that names an existing directory wins, so a stale TMP does not hide a
    // good TEMP. USERPROFILE comes last and is tried only on Windows NT.
    for (const char* name : {"TMP", "TEMP", "USERPROFILE"}) {
        if (std::strcmp(name, "USERPROFILE") == 0 && !UsingWinNT()) break;
        std::string value = GetEnv(name);
        if (!value.empty() && DirExists(value)) {
            dir = value;
            break;
        }
    }
    if (dir.empty()) dir = GetWinDir();
    // The variable may hold a relative path, so it is made absolute before the closing backslash
    // is added.
    return AddBackslash(FullPathOf(dir));
}

bool UsingWinNT() {
    // The system is asked once, on the first call, and the answer is kept; initialization of a
    // local static is safe across threads.
    static const bool nt = [] {
        OSVERSIONINFOA info{};
        info.dwOSVersionInfoSize = sizeof info;
        return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
    }();
    return nt;
}

std::string ExpandFileName(const std::string& Name) { return FullPathOf(Name); }

// ---- registry ----

bool RegQueryStringValue(HKEY Key, const std::string& Name, std::string& Value) {
    // Text of type REG_EXPAND_SZ is returned as stored, with names such as %SystemRoot%
    // unexpanded.
    return QueryStringOfType(Key, Name, Value, REG_SZ, REG_EXPAND_SZ);
}

bool RegQueryMultiStringValue(HKEY Key, const std::string& Name, std::string& Value) {
    // Passing one type twice admits that type alone. Only the final null is dropped, so the
    // strings "a" and "b" come back as a, null, b, null.
    return QueryStringOfType(Key, Name, Value, REG_MULTI_SZ, REG_MULTI_SZ);
}

bool RegDefaultValueListed(HKEY Key) {
    for (DWORD index = 0;; ++index) {
        // Room for one character and a null is enough, since only the empty name is wanted.
        char name[2] = {};
        DWORD length = sizeof name;
        LONG status = RegEnumValueA(Key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) continue; // a longer name: not the default value
        if (status != ERROR_SUCCESS) return false;
        if (length == 0 && name[0] == '\0') return true;
    }
}

bool RegValueExists(HKEY Key, const std::string& Name) {
    // Off Windows NT the default value is looked up by enumeration instead of by query, so that it
    // counts only when the key really lists it.
    if (Name.empty() && !UsingWinNT()) return RegDefaultValueListed(Key);
    return RegQueryValueExA(Key, Name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

LONG RegDeleteKeyInView(HKEY Root, const std::string& Name, REGSAM View) {
    using TRegDeleteKeyEx = LONG(WINAPI*)(HKEY, LPCSTR, REGSAM, DWORD);
    static const auto deleteEx =
        GetProcAs<TRegDeleteKeyEx>(GetModuleHandleA("advapi32.dll"), "RegDeleteKeyExA");
    if (View != 0 && deleteEx) return deleteEx(Root, Name.c_str(), View, 0);
    return RegDeleteKeyA(Root, Name.c_str());
}

LONG RegDeleteKeyIncludingSubkeys(HKEY Root, const std::string& Name, REGSAM View) {
    // An empty name opens Root itself: deleting "its subkeys" would wipe the whole root.
    if (Name.find_first_not_of('\\') == std::string::npos) return ERROR_INVALID_PARAMETER;
    if (UsingWinNT()) {
        // Windows NT deletes only keys without subkeys; Windows 9x deletes whole trees itself.
        TRegKey key;
        if (key.Open(Root, Name, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | View) == ERROR_SUCCESS) {
            DWORD maxLength = 0;
            if (RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, nullptr, &maxLength, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
                if (maxLength < 1) maxLength = 1;
                std::string subKey(maxLength + 1, '\0');
                for (;;) {
                    DWORD length = maxLength + 1;
                    FILETIME time;
                    if (RegEnumKeyExA(key.Get(), 0, subKey.data(), &length, nullptr, nullptr, nullptr, &time) !=
                        ERROR_SUCCESS)
                        break;
                    // A subkey that cannot be deleted stays at index 0: stop rather than loop.
                    if (RegDeleteKeyIncludingSubkeys(key.Get(), std::string(subKey.data(), length), View) !=
                        ERROR_SUCCESS)
                        break;
                }
            }
        }
    }
    return RegDeleteKeyInView(Root, Name, View);
}

LONG RegDeleteKeyIfEmpty(HKEY Root, const std::string& Name, REGSAM View) {
    DWORD subKeys = 0, values = 0;
    {
        TRegKey key;
        LONG status = key.Open(Root, Name, KEY_QUERY_VALUE | View);
        if (status != ERROR_SUCCESS) return status;
        status = RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                                  nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS) return status;
    }
    if (subKeys != 0 || values != 0) return ERROR_DIR_NOT_EMPTY;
    return RegDeleteKeyInView(Root, Name, View);
}

std::string GetProgramFilesPath() { return CurrentVersionString("ProgramFilesDir"); }
std::string GetCommonFilesPath() { return CurrentVersionString("CommonFilesDir"); }

// ---- privileges ----

bool IsAdminLoggedOn() { return IsMemberOfBuiltinGroup(DOMAIN_ALIAS_RID_ADMINS); }
bool IsPowerUserLoggedOn() { return IsMemberOfBuiltinGroup(DOMAIN_ALIAS_RID_POWER_USERS); }

bool IsMemberOfGroupByTokenGroups(DWORD GroupRid) {
    TSidPtr sid = BuiltinGroupSid(GroupRid);
    if (!sid) return false;
    HANDLE token = nullptr;
    // A thread that impersonates another user is judged by that user's token. Only ERROR_NO_TOKEN,
    // meaning no impersonation, allows the process token to be used; any other error ends in
    // False.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
        if (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return false;
    }
    THandleOwner owner(token);
    return TokenHasGroup(owner.Get(), sid.get());
}

// ---- language, fonts, libraries, text ----

LANGID GetUILanguage() {
    using TGetUserDefaultUILanguage = LANGID(WINAPI*)();
    // GetModuleHandleA adds no reference and kernel32.dll stays loaded in every process, so
    // nothing has to be freed here.
    if (auto get = ProcAddress<TGetUserDefaultUILanguage>(GetModuleHandleA("kernel32.dll"),
                                                          "GetUserDefaultUILanguage"))
        return get();
    return GetUILanguageFromRegistry(UsingWinNT());
}

LANGID GetUILanguageFromRegistry(bool IsNT) {
    TRegKey key;
    std::string value;
    // Windows NT is read from the default user's locale, other systems from the current user's
    // resource locale, which is stored in the key's default value.
    bool found = IsNT ? key.Open(HKEY_USERS, ".DEFAULT\\Control Panel\\International", KEY_QUERY_VALUE) ==
                                ERROR_SUCCESS &&
                            RegQueryStringValue(key.Get(), "Locale", value)
                      : key.Open(HKEY_CURRENT_USER, "Control Panel\\Desktop\\ResourceLocale", KEY_QUERY_VALUE) ==
                                ERROR_SUCCESS &&
                            RegQueryStringValue(key.Get(), "", value);
    int32_t language = 0;
    // The stored text is hexadecimal without a prefix, so "$" is put in front for TryStrToInt:
    // "00000409" becomes 0x409. A result of 0 means the language is unknown.
    if (!found || !TryStrToInt("$" + value, language)) return 0;
    // The cast keeps the low 16 bits, the language part of a locale identifier: 0x00010407 gives
    // 0x0407.
    return static_cast<LANGID>(language);
}

bool FontExists(const std::string& FaceName) {
    TScreenDC dc;
    bool found = false;
    // The enumeration finishes before EnumFontsA returns, so handing the callback the address of a
    // local variable is valid.
    if (dc.Get()) EnumFontsA(dc.Get(), FaceName.c_str(), FontFoundProc, reinterpret_cast<LPARAM>(&found));
    return found;
}

HMODULE SafeLoadLibrary(const std::string& Filename, UINT ErrorMode) {
    TErrorModeGuard guard(ErrorMode);
    // A library named by its path finds its own dependencies beside it and in the system
    // directory, never beside setup.exe (whose folder the default search would try first).
    if (Filename.find('\\') != std::string::npos)
        return LoadLibraryExA(Filename.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return LoadLibraryA(Filename.c_str());
}

int GetTextWidth(HDC DC, const std::string& S, bool Prefix) {
    // With Prefix the text is measured as it is drawn, without the "&" marks: "&Next" is measured
    // as "Next". A failed measurement gives 0.
    std::string text = Prefix ? RemoveAccelChar(S) : S;
    SIZE size{};
    if (!GetTextExtentPoint32A(DC, text.data(), static_cast<int>(text.size()), &size)) return 0;
    return size.cx;
}

} // namespace vs
