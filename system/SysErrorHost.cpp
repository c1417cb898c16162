// Texts for the error codes the portable file layer raises (native build, where the system
// has no texts for Windows error codes).
#include "system/Exceptions.h"

namespace vs {

std::string SysErrorMessage(uint32_t errorCode) {
    switch (errorCode) {
    case ioerr::FileNotFound: return "The system cannot find the file specified";
    case ioerr::PathNotFound: return "The system cannot find the path specified";
    case ioerr::AccessDenied: return "Access is denied";
    case ioerr::ReadFault: return "The system cannot read from the specified device";
    case ioerr::WriteFault: return "The system cannot write to the specified device";
    case ioerr::HandleEOF: return "Reached the end of the file";
    case ioerr::DiskFull: return "There is not enough space on the disk";
    case ioerr::NegativeSeek: return "An attempt was made to move the file pointer before the beginning of the file";
    default: break;
    }
    return "Error " + std::to_string(errorCode);
}

} // namespace vs
