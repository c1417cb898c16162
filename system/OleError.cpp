#include "system/Exceptions.h"
#include "system/HexText.h"
#include "system/InstFunc.h"
#include "system/MessageTable.h"

namespace vs {

std::string HexResultCode(uint32_t Value) { return HexText(Value, 8); }

void RaiseOleError(const std::string& FunctionName, uint32_t ResultCode) {
    throw Exception(FmtSetupMessage(msgErrorFunctionFailed, {FunctionName, HexResultCode(ResultCode)}));
}

} // namespace vs
