// The records of the setup data: the header and the 14 kinds of entries, as the setup runtime
// holds them in memory. Their stored form (strings first, then a byte-packed fixed part) is
// described once, in setupdata/RecordLayout.h, for both the reader and the writer.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "system/PathFunc.h"

namespace vs {

// A set of small enumeration values stored as a bit set: value n is bit (n mod 8) of byte
// (n div 8). Values beyond the set's bits are never members.
template <class E, size_t Bytes>
class TSmallSet {
public:
    static constexpr size_t StoredSize = Bytes;

    constexpr TSmallSet() = default;
    constexpr TSmallSet(std::initializer_list<E> values) {
        for (E v : values) Include(v);
    }
    constexpr bool Contains(E v) const {
        auto n = static_cast<size_t>(v);
        return n < Bytes * 8 && (Bits[n / 8] >> (n % 8) & 1) != 0;
    }
    constexpr bool operator[](E v) const { return Contains(v); }
    constexpr void Include(E v) { Set(v, true); }
    constexpr void Exclude(E v) { Set(v, false); }
    constexpr void Set(E v, bool on) {
        auto n = static_cast<size_t>(v);
        if (n >= Bytes * 8) return;
        auto mask = static_cast<uint8_t>(1u << (n % 8));
        Bits[n / 8] = static_cast<uint8_t>(on ? Bits[n / 8] | mask : Bits[n / 8] & ~mask);
    }
    constexpr bool Empty() const {
        for (uint8_t b : Bits)
            if (b) return false;
        return true;
    }
    constexpr bool operator==(const TSmallSet&) const = default;

    std::array<uint8_t, Bytes> Bits{}; // exactly the stored bytes
};


// Windows versions an entry or the setup applies to. A version is packed as
// major shl 24 + minor shl 16 + build; NTServicePack as major shl 8 + minor.
struct TSetupVersion {
    uint32_t WinVersion = 0; // 0: not on Windows 9x
    uint32_t NTVersion = 0;  // 0: not on Windows NT
    uint16_t NTServicePack = 0;
    constexpr bool operator==(const TSetupVersion&) const = default;
};

// A colour in the Windows COLORREF layout, 0x00BBGGRR.
using TColorRef = uint32_t;

// The kinds of entries, in the order they are stored in and the index of `Entries`.
enum TSetupEntryKind : uint8_t {
    seLanguage,
    seType,
    seComponent,
    seTask,
    seDir,
    seFile,
    seFileLocation,
    seIcon,
    seIni,
    seRegistry,
    seInstallDelete,
    seUninstallDelete,
    seRun,
    seUninstallRun,
};
inline constexpr int kSetupEntryKindCount = 14;

// ---- Header -----------------------------------------------------------------------------------

enum TSetupHeaderOption : uint8_t {
    hoReserved0,
    hoUninstallable,
    hoCreateAppDir,
    hoDisableDirPage,
    hoDisableProgramGroupPage,
    hoAllowNoIcons,
    hoAlwaysRestart,
    hoAlwaysUsePersonalGroup,
    hoWindowVisible,
    hoWindowShowCaption,
    hoWindowResizable,
    hoWindowStartMaximized,
    hoEnableDirDoesntExistWarning,
    hoDisableAppendDir,
    hoPassword,
    hoAllowRootDirectory,
    hoDisableFinishedPage,
    hoChangesAssociations,
    hoCreateUninstallRegKey,
    hoUsePreviousAppDir,
    hoBackColorHorizontal,
    hoUsePreviousGroup,
    hoUpdateUninstallLogAppName,
    hoUsePreviousSetupType,
    hoDisableReadyMemo,
    hoAlwaysShowComponentsList,
    hoFlatComponentsList,
    hoShowComponentSizes,
    hoUsePreviousTasks,
    hoDisableReadyPage,
    hoAlwaysShowDirOnReadyPage,
    hoAlwaysShowGroupOnReadyPage,
    hoBzipUsed,
    hoAllowUNCPath,
    hoUserInfoPage,
    hoUsePreviousUserInfo,
    hoUninstallerFlag,
    hoRestartIfNeededByRun,
    hoShowTasksTreeLines,
    hoAllowCancelDuringInstall,
};
using TSetupHeaderOptions = TSmallSet<TSetupHeaderOption, 5>;

// One-byte enumerations keep whatever byte was stored: fields are tested where they are used.
enum class TSetupInstallMode : uint8_t { Normal, Silent, VerySilent };
enum class TSetupUninstallLogMode : uint8_t { Append, New, Overwrite };
enum class TSetupDirExistsWarning : uint8_t { Auto, No, Yes };
enum class TSetupPrivileges : uint8_t { None, PowerUser, Admin };
enum class TSetupLanguageDialog : uint8_t { Yes, No, Auto };
enum class TSetupLanguageDetection : uint8_t { UILanguage, Locale, None };

struct TSetupHeader {
    std::string AppName;
    std::string AppVersionName;
    std::string AppId;
    std::string AppNoticeText;
    std::string AppPublisher;
    std::string AppPublisherURL;
    std::string AppSupportURL;
    std::string AppUpdatesURL;
    std::string AppVersion;
    std::string DefaultDirName;
    std::string DefaultGroupName;
    std::string SliceBaseName;
    std::string LicenseText;
    std::string InfoBeforeText;
    std::string InfoAfterText;
    std::string UninstallFilesDir;
    std::string UninstallDisplayName;
    std::string UninstallDisplayIcon;
    std::string AppMutex;
    std::string DefaultUserInfoName;
    std::string DefaultUserInfoOrg;
    std::string Architectures; // see system/Architectures.h; empty: any, and never 64-bit mode
    std::string CompiledCodeText;

    TLeadBytes LeadBytes; // of the setup data's code page, stored as the set's 32 bytes
    int32_t NumLanguageEntries = 0;
    int32_t NumTypeEntries = 0;
    int32_t NumComponentEntries = 0;
    int32_t NumTaskEntries = 0;
    int32_t NumDirEntries = 0;
    int32_t NumFileEntries = 0;
    int32_t NumFileLocationEntries = 0;
    int32_t NumIconEntries = 0;
    int32_t NumIniEntries = 0;
    int32_t NumRegistryEntries = 0;
    int32_t NumInstallDeleteEntries = 0;
    int32_t NumUninstallDeleteEntries = 0;
    int32_t NumRunEntries = 0;
    int32_t NumUninstallRunEntries = 0;
    TSetupVersion MinVersion;
    TSetupVersion OnlyBelowVersion;
    TColorRef BackColor = 0;
    TColorRef BackColor2 = 0;
    TColorRef WizardImageBackColor = 0;
    TColorRef WizardSmallImageBackColor = 0;
    uint32_t PasswordHash = 0;
    uint64_t ExtraDiskSpaceRequired = 0;
    int32_t SlicesPerDisk = 0;
    TSetupInstallMode InstallMode = TSetupInstallMode::Normal;
    TSetupUninstallLogMode UninstallLogMode = TSetupUninstallLogMode::Append;
    uint8_t UninstallerKind = 0; // 1 adds flag 4 to the uninstall log header
    TSetupDirExistsWarning DirExistsWarning = TSetupDirExistsWarning::Auto;
    TSetupPrivileges PrivilegesRequired = TSetupPrivileges::None;
    TSetupLanguageDialog ShowLanguageDialogSetting = TSetupLanguageDialog::Yes;
    TSetupLanguageDetection LanguageDetectionMethod = TSetupLanguageDetection::UILanguage;
    TSetupHeaderOptions Options;

    bool operator==(const TSetupHeader&) const = default;
};

// The header's stored count of entries of one kind.
template <class Header>
constexpr auto& HeaderEntryCount(Header& h, TSetupEntryKind kind) {
    switch (kind) {
    case seLanguage: return h.NumLanguageEntries;
    case seType: return h.NumTypeEntries;
    case seComponent: return h.NumComponentEntries;
    case seTask: return h.NumTaskEntries;
    case seDir: return h.NumDirEntries;
    case seFile: return h.NumFileEntries;
    case seFileLocation: return h.NumFileLocationEntries;
    case seIcon: return h.NumIconEntries;
    case seIni: return h.NumIniEntries;
    case seRegistry: return h.NumRegistryEntries;
    case seInstallDelete: return h.NumInstallDeleteEntries;
    case seUninstallDelete: return h.NumUninstallDeleteEntries;
    case seRun: return h.NumRunEntries;
    case seUninstallRun: break;
    }
    return h.NumUninstallRunEntries;
}

// ---- Entries ----------------------------------------------------------------------------------

struct TSetupLanguageEntry {
    std::string Name;
    std::string LanguageName;
    std::string DialogFontName;
    std::string TitleFontName;
    std::string WelcomeFontName;
    std::string NoticeFontName;
    std::string MessagesData; // the whole messages file image, parsed elsewhere
    std::string LicenseText;
    std::string InfoBeforeText;
    std::string InfoAfterText;

    uint32_t LanguageID = 0;
    int32_t DialogFontSize = 0; // positive: points; negative: pixels at 96 dpi
    int32_t DialogFontBaseHeight = 0;
    int32_t TitleFontSize = 0;
    int32_t WelcomeFontSize = 0;
    int32_t NoticeFontSize = 0;

    bool operator==(const TSetupLanguageEntry&) const = default;
};

enum TSetupTypeOption : uint8_t { tyCustom };
using TSetupTypeOptions = TSmallSet<TSetupTypeOption, 1>;
// 1 to 3 take their description from messages of the active language.
enum class TSetupTypeType : uint8_t { User, DefaultFull, DefaultCompact, DefaultCustom };

struct TSetupTypeEntry {
    std::string Name;
    std::string Description;
    std::string Languages;
    std::string Check;

    TSetupVersion MinVersion;
    TSetupVersion OnlyBelowVersion;
    TSetupTypeOptions Options;
    TSetupTypeType Typ = TSetupTypeType::User;
    uint64_t Size = 0; // computed at start-up

    bool operator==(const TSetupTypeEntry&) const = default;
};

enum TComponentOption : uint8_t { coFixed, coRestart, coNoDeselectWarning, coExclusive };
using TComponentOptions = TSmallSet<TComponentOption, 1>;

struct TComponentEntry {
    std::string Name;
    std::string Description;
    std::string Types;
    std::string Languages;
    std::string Check;

    uint64_t ExtraDiskSpaceRequired = 0;
    int32_t Level = 0;
    bool HasChildren = false;
    TSetupVersion MinVersion;
    TSetupVersion OnlyBelowVersion;
    TComponentOptions Options;
    uint64_t Size = 0; // computed at start-up

    bool operator==(const TComponentEntry&) const = default;
};

enum TTaskOption : uint8_t { toExclusive, toUnchecked, toRestart, toCheckedOnce };
using TTaskOptions = TSmallSet<TTaskOption, 1>;

struct TTaskEntry {
    std::string Name;
    std::string Description;
    std::string GroupDescription;
    std::string Components;
    std::string Languages;
    std::string Check;

    int32_t Level = 0;
    bool HasChildren = false;
    TSetupVersion MinVersion;
    TSetupVersion OnlyBelowVersion;
    TTaskOptions Options;

    bool operator==(const TTaskEntry&) const = default;
};

// The 32Bit and 64Bit options of dirs, files, INI, registry and run entries choose the side of
// 64-bit Windows they act on, whatever the install mode.
enum TDirOption : uint8_t { doUninsNeverUninstall, doDeleteAfterInstall, doUninsAlwaysUninstall, do32Bit, do64Bit };
using TDirOptions = TSmallSet<TDirOption, 1>;

struct TDirEntry {
    std::string DirName;
    std::string Components;
    std::string Tasks;
    std::string Languages;
    std::string Check;
    std::string Permissions; // packed 8-byte grants: account byte, 3 zero bytes, access mask

    int32_t Attribs = 0;
    TSetupVersion MinVersion;
    TSetupVersion OnlyBelowVersion;
    TDirOptions Options;

    bool operator==(const TDirEntry&) const = default;
};

enum TFileOption : uint8_t {
    foConfirmOverwrite,
    foUninsNeverUninstall,
    foRestartReplace,
    foDeleteAfterInstall,
    foRegisterServer,
    foRegisterTypeLib,
    foSharedFile,
    foCompareTimeStamp,
    foReserved8,
    foSkipIfSourceDoesntExist,
    foOverwriteReadOnly,
    foReplaceSameVersion,
    foCustomDestName,
    foOnlyIfDestFileExists,
    foNoRegError,
    foUninsRestartDelete,
    foOnlyIfDoesntExist,
    foIgnoreVersion,
    foPromptIfOlder,
    foDontCopy,
    foUninsRemoveReadOnly,
    fo32Bit,
    fo64Bit,
};
using TFileOptions = TSmallSet<TFileOption, 4>;
enum class TFileType : uint8_t { UserFile, UninstExe, RegSvrExe };

struct TFileEntry {
    std::string SourceFilename;
    std::string DestName;
    std::string InstallFontName;
    std::string Components;
    std::string Tasks;
    std::string Languages;
    std::string Check;

    TSetupVersion MinVersion;
    TSetupVersion OnlyBelowVersion;
    int32_t LocationEntry = -1; // index into the file locations; -1 for an external file
    int32_t Attribs = 0;
    uint64_t ExternalSize = 0; // computed at start-up for external files
    TFileOptions Options;
    TFileType FileType = TFileType::UserFile;

    bool operator==(const TFileEntry&) const = default;
};

enum TFileLocationFlag : uint8_t { lfVersionInfoValid, lfReserved1, lfTimeStampInUTC };
using TFileLocationFlags = TSmallSet<TFileLocationFlag, 1>;

struct TFileLocationEntry {
    int32_t FirstSlice = 0;
    int32_t LastSlice = 0;
    int32_t StartOffset = 0;
    uint64_t OffsetInChunk = 0;
    uint64_t UncompressedSize = 0;
    uint64_t CompressedChunkSize = 0;
    uint32_t CRC = 0;
    uint64_t TimeStamp = 0; // a FILETIME: low 32 bits first, as stored
    uint32_t FileVersionMS = 0;
    uint32_t FileVersionLS = 0;
    TFileLocationFlags Flags;

    bool operator==(const TFileLocationEntry&) const = default;
};

enum TIconOption : uint8_t { ioUninsNeverUninstall, ioCreateOnlyIfFileExists, ioUseAppPaths };
using TIconOptions = TSmallSet<TIconOption, 1>;
enum class TIconCloseOnExit : uint8_t { NoSetting, Yes, No };

struct TIconEntry {
    std::string IconName;
    std::string Filename;
    std::string Parameters;
    std::string WorkingDir;
    std::string IconFilename;
    std::string Comment;
    std::string Components;
    std::string Tasks;
    std::string Languages;
    std::string Check;

    TSetupVersion MinVersion;
    TSetupVersion OnlyBelowVersion;
    int32_t IconIndex = 0;
    int32_t ShowCmd = 0;
    TIconCloseOnExit CloseOnExit = TIconCloseOnExit::NoSetting;
    uint16_t HotKey = 0; // virtual key in the low byte, modifiers in the high byte
    TIconOptions Options;

    bool operator==(const TIconEntry&) const = default;
};

enum TIniOption : uint8_t {
    inoCreateKeyIfDoesntExist,
    inoUninsDeleteEntry,
    inoUninsDeleteSection,
    inoUninsDeleteSectionIfEmpty,
    inoHasValue,
    ino32Bit,
    ino64Bit,
};
using TIniOptions = TSmallSet<TIniOption, 1>;

struct TIniEntry {
    std::string Filename;
    std::string Section;
    std::string Entry;
    std::string Value;
    std::string Components;
    std::string Tasks;
    std::string Languages;
    std::string Check;

    TSetupVersion MinVersion;
    TSetupVersion OnlyBelowVersion;
    TIniOptions Options;

    bool operator==(const TIniEntry&) const = default;
};

enum TRegistryOption : uint8_t {
    roCreateValueIfDoesntExist,
    roUninsDeleteValue,
    roUninsClearValue,
    roUninsDeleteEntireKey,
    roUninsDeleteEntireKeyIfEmpty,
    roPreserveStringType,
    roDeleteKey,
    roDeleteValue,
    roNoError,
    roDontCreateKey,
    ro32Bit,
    ro64Bit,
};
using TRegistryOptions = TSmallSet<TRegistryOption, 2>;
// DWord: ValueData holds the number's 4 raw bytes, little-endian.
enum class TRegistryValueType : uint8_t { None, String, ExpandString, DWord, Binary, MultiString };

struct TRegistryEntry {
    std::string Subkey;
    std::string ValueName;
    std::string ValueData;
    std::string Components;
    std::string Tasks;
    std::string Languages;
    std::string Check;
    std::string Permissions;

    TSetupVersion MinVersion;
    TSetupVersion OnlyBelowVersion;
    uint32_t RootKey = 0; // a predefined key handle value, e.g. 0x80000000 for HKEY_CLASSES_ROOT
    TRegistryValueType Typ = TRegistryValueType::None;
    TRegistryOptions Options;

    bool operator==(const TRegistryEntry&) const = default;
};

enum class TDeleteType : uint8_t { Files, FilesAndSubdirs, DirIfEmpty };

// Install-delete and uninstall-delete entries.
struct TDeleteEntry {
    std::string Name;
    std::string Components;
    std::string Tasks;
    std::string Languages;
    std::string Check;

    TSetupVersion MinVersion;
    TSetupVersion OnlyBelowVersion;
    TDeleteType DeleteType = TDeleteType::Files;

    bool operator==(const TDeleteEntry&) const = default;
};

enum TRunOption : uint8_t {
    ruShellExec,
    ruSkipIfDoesntExist,
    ruPostInstall,
    ruUnchecked,
    ruSkipIfSilent,
    ruSkipIfNotSilent,
    ruHideWizard,
    ru64Bit, // the program is started with file system redirection off (a 64-bit one in System32)
};
using TRunOptions = TSmallSet<TRunOption, 1>;
enum class TRunWait : uint8_t { WaitUntilTerminated, NoWait, WaitUntilIdle };

// Run and uninstall-run entries.
struct TRunEntry {
    std::string Name;
    std::string Parameters;
    std::string WorkingDir;
    std::string RunOnceId;  // uninstall-run entries only
    std::string StatusMsg;  // run entries only
    std::string Description; // run entries only
    std::string Components;
    std::string Tasks;
    std::string Languages;
    std::string Check;

    TSetupVersion MinVersion;
    TSetupVersion OnlyBelowVersion;
    int32_t ShowCmd = 0;
    TRunWait Wait = TRunWait::WaitUntilTerminated;
    TRunOptions Options;

    bool operator==(const TRunEntry&) const = default;
};

// ---- The whole setup data ---------------------------------------------------------------------

// The 14 ordered entry lists, indexed in code by `TSetupEntryKind` through `EntryList`.
struct TSetupEntries {
    std::vector<TSetupLanguageEntry> Languages;
    std::vector<TSetupTypeEntry> Types;
    std::vector<TComponentEntry> Components;
    std::vector<TTaskEntry> Tasks;
    std::vector<TDirEntry> Dirs;
    std::vector<TFileEntry> Files;
    std::vector<TFileLocationEntry> FileLocations;
    std::vector<TIconEntry> Icons;
    std::vector<TIniEntry> Ini;
    std::vector<TRegistryEntry> Registry;
    std::vector<TDeleteEntry> InstallDelete;
    std::vector<TDeleteEntry> UninstallDelete;
    std::vector<TRunEntry> Run;
    std::vector<TRunEntry> UninstallRun;

    bool operator==(const TSetupEntries&) const = default;
};

// The list of one kind, e.g. EntryList<seFile>(entries).
template <TSetupEntryKind K, class Entries>
constexpr auto& EntryList(Entries& e) {
    if constexpr (K == seLanguage) return e.Languages;
    else if constexpr (K == seType) return e.Types;
    else if constexpr (K == seComponent) return e.Components;
    else if constexpr (K == seTask) return e.Tasks;
    else if constexpr (K == seDir) return e.Dirs;
    else if constexpr (K == seFile) return e.Files;
    else if constexpr (K == seFileLocation) return e.FileLocations;
    else if constexpr (K == seIcon) return e.Icons;
    else if constexpr (K == seIni) return e.Ini;
    else if constexpr (K == seRegistry) return e.Registry;
    else if constexpr (K == seInstallDelete) return e.InstallDelete;
    else if constexpr (K == seUninstallDelete) return e.UninstallDelete;
    else if constexpr (K == seRun) return e.Run;
    else return e.UninstallRun;
}

// Everything one setup data stream holds.
struct TSetupData {
    TSetupHeader Header;
    TSetupEntries Entries;
    std::string WizardImage;      // bitmap file bytes; empty when none was stored
    std::string WizardSmallImage; // bitmap file bytes
    std::string BzipLibraryImage; // the bzip2 library DLL; present only with hoBzipUsed
    // Per kind, the position in the stored sequence (dropped entries counted) of each kept
    // entry, for the debugger's entry notifications. Filled by the reader; ignored by the writer.
    std::array<std::vector<int32_t>, kSetupEntryKindCount> EntryIndexes;
};

} // namespace vs
