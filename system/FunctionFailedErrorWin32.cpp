/*
 * Reads the thread's last error, so call it before another Windows call replaces that value.
 */
#include "system/FunctionFailedError.h"

#include <windows.h>

#include "system/Exceptions.h"

namespace vs {

void RaiseFunctionFailedError(const std::string& FunctionName) {
    throw Exception(FunctionFailedMessage(FunctionName, GetLastError()));
}

} // namespace vs
