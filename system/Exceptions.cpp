/*
 * Throws a system error code as an EInOutError with its text.
 */
#include "system/Exceptions.h"

namespace vs {

void RaiseIOError(uint32_t errorCode) { throw EInOutError(errorCode, SysErrorMessage(errorCode)); }

} // namespace vs
