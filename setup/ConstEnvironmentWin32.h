// The system behind constant expansion on Windows. Shell folders come from the shared-folder
// library that start-up binds; the source function is asked at each lookup, so a library
// bound later, or freed at tear-down, is seen at once.
#pragma once
#include "run/ConstEnvironment.h"
#include "setup/Startup.h"

namespace vs::setup {

class TConstEnvironmentWin32 : public TConstEnvironment {
public:
    // Gives the bound SHGetFolderPathA, or nullptr while there is none (start-up passes
    // SHGetFolderPathFunc).
    using TFolderPathSource = TSHGetFolderPathA (*)();
    explicit TConstEnvironmentWin32(TFolderPathSource source) : FolderPathSource(source) {}

    const TLeadBytes& SystemLeadBytes() const override;
    std::string GetEnv(const std::string& Name) override;
    bool RegQueryString(uint32_t RootKey, const std::string& SubKey, const std::string& ValueName,
                        std::string& Value) override;
    std::string GetIniString(const std::string& Section, const std::string& Key, const std::string& Default,
                             const std::string& Filename) override;
    std::vector<std::string> CommandLineParams() override;
    std::string ComputerName() override;
    std::string UserName() override;
    bool GetFolderPath(int Csidl, std::string& Path) override;
    bool FileExists(const std::string& Name) override;

private:
    TFolderPathSource FolderPathSource;
};

} // namespace vs::setup
