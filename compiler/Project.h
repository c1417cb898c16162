// The project model: what a project file says, checked and in the setup's terms. Texts are byte
// strings already converted into their ANSI code page; source files are host paths, resolved
// against the project file's folder. Option sets hold the records' bit numbers (bit n = option n).
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "compiler/CodePage.h"
#include "compiler/Diagnostics.h"

namespace vs {

struct TProjectVersion {
    uint32_t WinVersion = 0;
    uint32_t NTVersion = 0;
    uint16_t NTServicePack = 0;
};

// The selection fields most entries share.
struct TEntryConditions {
    std::string Components, Tasks, Languages, Check; // comma text
    TProjectVersion MinVersion, OnlyBelowVersion;
};

struct TProjectHeader {
    std::string AppName, AppVersionName, AppId, AppNoticeText, AppPublisher, AppPublisherURL, AppSupportURL,
        AppUpdatesURL, AppVersion, DefaultDirName, DefaultGroupName, SliceBaseName, UninstallFilesDir,
        UninstallDisplayName, UninstallDisplayIcon, AppMutex, DefaultUserInfoName, DefaultUserInfoOrg;
    std::filesystem::path LicenseFile, InfoBeforeFile, InfoAfterFile, WizardImageFile, WizardSmallImageFile,
        CompiledCodeFile;
    bool DefaultWizardImage = true, DefaultWizardSmallImage = true; // ours, when the project names none
    uint32_t CodePage = DefaultCodePage; // of the header's and the entries' texts
    TProjectVersion MinVersion, OnlyBelowVersion;
    uint32_t BackColor = 0, BackColor2 = 0, WizardImageBackColor = 0, WizardSmallImageBackColor = 0;
    std::optional<std::string> Password; // as typed, in the code page
    std::string CompiledCode;            // the [code] section's compiled script
    std::string ScriptDebugInfo;         // its debug information (names, source lines), for vsdbg
    bool HasScript() const { return !CompiledCode.empty() || !CompiledCodeFile.empty(); }
    uint64_t ExtraDiskSpaceRequired = 0;
    int32_t SlicesPerDisk = 1;
    uint8_t InstallMode = 0, UninstallLogMode = 0, UninstallerKind = 0, DirExistsWarning = 0,
            PrivilegesRequired = 0, ShowLanguageDialog = 0, LanguageDetectionMethod = 0;
    uint64_t Options = 0; // TSetupHeaderOption bits; the password and bzip2 bits are set from their own keys
    bool BzipCompression = false;
    // How the files are stored; the command line may override each. Empty or 0: the default.
    std::string Compression; // "zlib", "zlib/N", "bzip2", "bzip2/N"
    std::string Chunks;      // "solid" or "per-file"
    uint64_t SliceSize = 0;  // most bytes of one slice file
    bool SingleFile = false; // one file: the loader, the setup program and all data
    std::string OutputBaseName; // the setup program's name without ".exe"; empty: "setup"
    std::string Architectures;  // as stored in the header (system/Architectures.h)
};

struct TProjectLanguage {
    TSourcePos Pos;
    std::string Name, LanguageName, DialogFontName, TitleFontName, WelcomeFontName, NoticeFontName;
    std::filesystem::path MessagesFile, LicenseFile, InfoBeforeFile, InfoAfterFile; // empty = none
    std::string MessagesImage; // compiled from a messages source (.toml); empty: MessagesFile as it is
    uint32_t CodePage = DefaultCodePage;
    uint32_t LanguageID = 0x0409;
    int32_t DialogFontSize = 8, DialogFontBaseHeight = 13, TitleFontSize = 29, WelcomeFontSize = 12,
            NoticeFontSize = 8;
};

struct TProjectType {
    TSourcePos Pos;
    std::string Name, Description, Languages, Check;
    TProjectVersion MinVersion, OnlyBelowVersion;
    uint8_t Options = 0;
    uint8_t Typ = 0;
};

struct TProjectComponent {
    TSourcePos Pos;
    std::string Name, Description, Types, Languages, Check;
    TProjectVersion MinVersion, OnlyBelowVersion;
    uint64_t ExtraDiskSpaceRequired = 0;
    int32_t Level = 0;
    bool HasChildren = false;
    uint8_t Options = 0;
};

struct TProjectTask {
    TSourcePos Pos;
    std::string Name, Description, GroupDescription, Components, Languages, Check;
    TProjectVersion MinVersion, OnlyBelowVersion;
    int32_t Level = 0;
    bool HasChildren = false;
    uint8_t Options = 0;
};

struct TProjectDir {
    TSourcePos Pos;
    std::string DirName, Permissions;
    TEntryConditions When;
    int32_t Attribs = 0;
    uint8_t Options = 0;
};

struct TProjectFile {
    TSourcePos Pos;
    std::filesystem::path Source;  // a file to compress (internal files)
    std::string ExternalSource;    // with constants, read on the target machine (external files)
    bool External = false;
    bool RecurseSubdirs = false;   // for wildcard sources
    std::string DestDir;           // with constants
    std::string DestFileName;      // the name in DestDir; empty = each matched source's own name
    std::string InstallFontName;
    TEntryConditions When;
    int32_t Attribs = 0;
    uint32_t Options = 0;  // foCustomDestName is set by the record builder
};

struct TProjectIcon {
    TSourcePos Pos;
    std::string IconName, Filename, Parameters, WorkingDir, IconFilename, Comment;
    TEntryConditions When;
    int32_t IconIndex = 0, ShowCmd = 1;
    uint8_t CloseOnExit = 0;
    uint16_t HotKey = 0;
    uint8_t Options = 0;
};

struct TProjectIni {
    TSourcePos Pos;
    std::string Filename, Section, Entry, Value;
    TEntryConditions When;
    uint8_t Options = 0;
};

struct TProjectRegistry {
    TSourcePos Pos;
    std::string Subkey, ValueName, ValueData, Permissions;
    TEntryConditions When;
    uint32_t RootKey = 0;
    uint8_t Typ = 0;
    uint16_t Options = 0;
};

struct TProjectDelete {
    TSourcePos Pos;
    std::string Name;
    TEntryConditions When;
    uint8_t DeleteType = 0;
};

struct TProjectRun {
    TSourcePos Pos;
    std::string Name, Parameters, WorkingDir, RunOnceId, StatusMsg, Description;
    TEntryConditions When;
    int32_t ShowCmd = 1;
    uint8_t Wait = 0;
    uint8_t Options = 0;
};

struct TProject {
    std::filesystem::path ProjectFile, BaseDir;
    TProjectHeader Header;
    std::vector<TProjectLanguage> Languages;
    std::vector<TProjectType> Types;
    std::vector<TProjectComponent> Components;
    std::vector<TProjectTask> Tasks;
    std::vector<TProjectDir> Dirs;
    std::vector<TProjectFile> Files;
    std::vector<TProjectIcon> Icons;
    std::vector<TProjectIni> Ini;
    std::vector<TProjectRegistry> Registry;
    std::vector<TProjectDelete> InstallDelete, UninstallDelete;
    std::vector<TProjectRun> Run, UninstallRun;
};

} // namespace vs
