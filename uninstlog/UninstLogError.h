// The error of a damaged or unusable uninstall log file.
#pragma once
#include "system/Exceptions.h"

namespace vs {

class EUninstallLogError : public Exception {
public:
    using Exception::Exception;
};

} // namespace vs
