// What constant expansion reads from the system: environment variables, registry and INI values,
// the command line, computer and user names, shell folders, file existence and the system's
// lead bytes. The Windows implementation is TConstEnvironmentWin32; tests use fakes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "system/PathFunc.h"

namespace vs::setup {

// The predefined registry roots as the "reg" constant names them (HKEY values).
namespace regroot {
constexpr uint32_t ClassesRoot = 0x80000000u;
constexpr uint32_t CurrentUser = 0x80000001u;
constexpr uint32_t LocalMachine = 0x80000002u;
constexpr uint32_t Users = 0x80000003u;
constexpr uint32_t CurrentConfig = 0x80000005u;
} // namespace regroot

class TConstEnvironment {
public:
    virtual ~TConstEnvironment() = default;

    // The lead bytes of the system's ANSI code page: paths that come from the system (directories,
    // registry values) are split by these rather than by the setup data's.
    virtual const TLeadBytes& SystemLeadBytes() const = 0;
    // Empty when the variable does not exist.
    virtual std::string GetEnv(const std::string& Name) = 0;
    // Opens RootKey\SubKey for querying and reads a string value (REG_SZ or REG_EXPAND_SZ,
    // unexpanded). Value is set only on success.
    virtual bool RegQueryString(uint32_t RootKey, const std::string& SubKey, const std::string& ValueName,
                                std::string& Value) = 0;
    // An empty Filename stands for win.ini.
    virtual std::string GetIniString(const std::string& Section, const std::string& Key, const std::string& Default,
                                     const std::string& Filename) = 0;
    // ParamStr (0) to ParamStr (ParamCount) of this process.
    virtual std::vector<std::string> CommandLineParams() = 0;
    virtual std::string ComputerName() = 0;
    virtual std::string UserName() = 0;
    // SHGetFolderPathA of the shared-folder library for the folder's current path; Csidl may
    // include CSIDL_FLAG_CREATE. False when the folder is not found or the library is not bound.
    virtual bool GetFolderPath(int Csidl, std::string& Path) = 0;
    virtual bool FileExists(const std::string& Name) = 0;
};

} // namespace vs::setup
