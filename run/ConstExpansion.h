// Constants in braces, e.g. "{app}\readme.txt", replaced by directories, user choices, registry,
// INI, command-line and environment values or the results of script functions; "{{" stands for
// a literal "{". Also the shell folder lookup the constants and start-up share, and the
// expansion of library names that the script imports.
//
// The system is read through Run().ConstEnvironment; the run-wide values through Run().
// Every failure raises InternalError, except an attempt to call the script while the debugger
// evaluates a constant.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "setupdata/Struct.h"
#include "system/PathFunc.h"

namespace vs::setup {

enum TShellFolderID : uint8_t {
    sfDesktop,
    sfStartMenu,
    sfPrograms,
    sfStartup,
    sfSendTo,
    sfFonts,
    sfAppData,
    sfDocs,
    sfTemplates,
    sfFavorites,
    sfLocalAppData,
};
inline constexpr int kShellFolderCount = 11;

// A name the caller gives a value for, e.g. "olddata" for a registry value's previous data.
struct TCustomConst {
    std::string Name, Value;
};
using TCustomConsts = std::vector<TCustomConst>;

std::string ExpandConstant(const std::string& S);
std::string ExpandConstantEx(const std::string& S, const TCustomConsts& Custom);

// The folder's path without a trailing backslash (unless a root), or empty when it cannot be
// found. Common folders fall back to the user's; a non-administrator on NT gets the user's
// folder right away, except for application data and documents. With NoCreate the folder is
// not created, and a folder not found is asked again next time.
std::string GetShellFolder(bool Common, TShellFolderID ID, bool NoCreate);

// Extracts the setup's file of that name (without directory) into the temporary directory.
using TExtractTemporaryFileProc = std::function<bool(const std::string& FileName)>;
// The script runner's hook before it loads a library the script imports: expands Name; a name
// "files:X" becomes "{tmp}\X", and X is extracted there first unless it already exists.
void OnLibraryImport(std::string& Name, const TExtractTemporaryFileProc& ExtractTemporaryFile);

// The drive part of a path: "C:" for a drive-letter path, "\\server\share" for a network path,
// else empty.
std::string ExtractDrivePart(const std::string& Path, const TLeadBytes& LeadBytes);

} // namespace vs::setup
