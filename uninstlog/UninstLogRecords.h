// The records of the uninstall log: their codes, the meaning of their Extra bits, and the header
// flags of the log file. The uninstaller program reads the same values, so none may change.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vs {

// Record codes. The strings each record carries are listed in the order they are encoded.
inline constexpr uint16_t utUserDefined = 0x01;         // reserved, never written
inline constexpr uint16_t utSetupStarted = 0x10;        // computer, user, app directory, local time
inline constexpr uint16_t utSetupFinished = 0x11;       // local time
inline constexpr uint16_t utRunProgram = 0x80;          // file, parameters, working dir, RunOnceId
inline constexpr uint16_t utRemoveDirOrFiles = 0x81;    // path (a directory or a wildcard pattern)
inline constexpr uint16_t utRemoveFile = 0x82;          // file, temporary file, font name, font file
inline constexpr uint16_t utIniRemoveEntry = 0x84;      // INI file (empty: win.ini), section, key
inline constexpr uint16_t utIniRemoveSection = 0x85;    // INI file, section
inline constexpr uint16_t utRegRemoveKeyTree = 0x86;    // subkey; Extra is the root key
inline constexpr uint16_t utRegEmptyValue = 0x87;       // subkey, value name; Extra is the root key
inline constexpr uint16_t utRegRemoveKeyIfEmpty = 0x88; // subkey; Extra is the root key
inline constexpr uint16_t utRegRemoveValue = 0x89;      // subkey, value name; Extra is the root key
inline constexpr uint16_t utReleaseSharedFile = 0x8A;   // file
inline constexpr uint16_t utNotifyAssociations = 0x8B;  // one empty string
inline constexpr uint16_t utCheckMutexes = 0x8C;        // comma-separated mutex names

// Extra bits of utRunProgram. Without Minimized, Maximized and Hidden the program shows normally.
inline constexpr uint32_t utRun_NoWait = 0x01;
inline constexpr uint32_t utRun_WaitUntilIdle = 0x02;
inline constexpr uint32_t utRun_ShellExec = 0x04;
inline constexpr uint32_t utRun_Minimized = 0x08; // minimised and not activated (show command 7)
inline constexpr uint32_t utRun_Maximized = 0x10;
inline constexpr uint32_t utRun_SkipIfDoesntExist = 0x20;
inline constexpr uint32_t utRun_Hidden = 0x40;

// Extra bits of utRemoveDirOrFiles.
inline constexpr uint32_t utRemove_UninstallDelete = 0x01; // an uninstall-delete entry: no rollback
inline constexpr uint32_t utRemove_IsDir = 0x02;
inline constexpr uint32_t utRemove_DeleteFiles = 0x04;
inline constexpr uint32_t utRemove_DeleteSubdirsAlso = 0x08;
inline constexpr uint32_t utRemove_NotifyShell = 0x10;
// The values the installation writes.
inline constexpr uint32_t utRemove_UninstallDeleteFiles = 5;
inline constexpr uint32_t utRemove_UninstallDeleteFilesAndDirs = 13;
inline constexpr uint32_t utRemove_UninstallDeleteDirIfEmpty = 3;
inline constexpr uint32_t utRemove_CreatedDir = 2;
inline constexpr uint32_t utRemove_CreatedDirNotify = 0x12;

// Extra bits of utRemoveFile.
inline constexpr uint32_t utFile_ExistedBeforeInstall = 0x01;
inline constexpr uint32_t utFile_IsFont = 0x04;
inline constexpr uint32_t utFile_SharedFile = 0x08;
inline constexpr uint32_t utFile_RegisteredServer = 0x10;
inline constexpr uint32_t utFile_NotifyShell = 0x20;
inline constexpr uint32_t utFile_RegisteredTypeLib = 0x40;
inline constexpr uint32_t utFile_RestartDelete = 0x80; // acted on by the uninstaller only
inline constexpr uint32_t utFile_ClearReadOnly = 0x100;

// An Extra bit of the records of files, folders, INI files, programs and shared counts: what the
// record names lies on the 64-bit side of 64-bit Windows and is reached with file system
// redirection off (a shared count in the 64-bit registry). Records of 32-bit installations never
// have it. Registry records say their view in the root value instead (system/RegistryView.h).
inline constexpr uint32_t ut_64BitSide = 0x01000000;
// Whether a record of this code may carry ut_64BitSide.
constexpr bool RecordMayBe64BitSide(uint16_t RecordType) {
    return RecordType == utRunProgram || RecordType == utRemoveDirOrFiles || RecordType == utRemoveFile ||
           RecordType == utIniRemoveEntry || RecordType == utIniRemoveSection || RecordType == utReleaseSharedFile;
}

// Extra of utIniRemoveSection.
inline constexpr uint32_t utIni_OnlyIfEmpty = 1;
// Extra bit of utIniRemoveEntry: the installation created the INI file, which goes once no entry
// is left in it. Uninstallers before it ignore the bit and leave the file.
inline constexpr uint32_t utIni_DeleteFileIfEmpty = 2;

// Bits of the log file's LogFlags.
inline constexpr uint8_t lfAdminInstalled = 0x01;
inline constexpr uint8_t lfUninstallerKind1 = 0x04;
inline constexpr uint8_t lfUninstallerFlag = 0x08;

// The log version that Append raises a log to.
inline constexpr int32_t kUninstallLogVersion = 7;

// The record code's name ("utRemoveFile"), or nullptr for a code this system does not know.
const char* UninstallRecordTypeName(uint16_t RecordType);

struct TUninstallRec {
    uint16_t RecordType = 0;
    uint32_t Extra = 0;
    std::vector<uint8_t> Data; // the encoded string list; its size is the record's DataLength

    bool operator==(const TUninstallRec&) const = default;
};

// Whether a record's data is a string list: every record but the user-defined one, whose data
// is not this system's to interpret.
constexpr bool RecordHoldsStringList(uint16_t RecordType) { return RecordType != utUserDefined; }

// A local time as the log stores it: 16 raw bytes, eight 16-bit little-endian values.
struct TSystemTime {
    uint16_t Year = 0, Month = 0, DayOfWeek = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Milliseconds = 0;
    bool operator==(const TSystemTime&) const = default;
};

std::string EncodeSystemTime(const TSystemTime& T);
// False unless S holds exactly 16 bytes.
bool DecodeSystemTime(std::string_view S, TSystemTime& T);

} // namespace vs
