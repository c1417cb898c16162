#include "system/FunctionFailedError.h"

#include "system/MessageTable.h"
#include "system/Exceptions.h"

namespace vs {

std::string FunctionFailedMessage(const std::string& FunctionName, uint32_t ErrorCode) {
    return FmtSetupMessage(msgErrorFunctionFailedWithMessage,
                           {FunctionName, std::to_string(ErrorCode), SysErrorMessage(ErrorCode)});
}

} // namespace vs
