#include "setupscript/SetupFileGuard.h"

#include "run/RunState.h"
#include "system/PathFunc.h"

namespace vs::setup {

bool IsSetupFile(const std::string& fileName)
{
    const std::string& setupFile = Run().CommandLine.SetupFileName;
    return !setupFile.empty() && PathCompare(fileName, setupFile) == 0;
}

} // namespace vs::setup
