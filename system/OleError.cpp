#include <cstdio>

#include "system/MessageTable.h"
#include "system/Exceptions.h"
#include "system/InstFunc.h"

namespace vs {

std::string HexResultCode(uint32_t Value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%.8X", static_cast<unsigned>(Value));
    return text;
}

void RaiseOleError(const std::string& FunctionName, uint32_t ResultCode) {
    throw Exception(FmtSetupMessage(msgErrorFunctionFailed, {FunctionName, HexResultCode(ResultCode)}));
}

} // namespace vs
