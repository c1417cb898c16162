#include "uninstlog/ApplicationLock.h"

#include <cstdio>

#include "uninstlog/UninstLogFormat.h"

namespace vs {

std::string ApplicationLockName(const std::string& AppId) {
    // A hash keeps the name within the system's limit and free of backslashes, which would name
    // a namespace; FNV-1a, so that every build finds the same name.
    uint64_t Hash = 0xCBF29CE484222325ull;
    for (const unsigned char C : StoredLogText(AppId)) Hash = (Hash ^ C) * 0x100000001B3ull;
    char Name[64];
    std::snprintf(Name, sizeof Name, "VellSetupApplication-%016llX", static_cast<unsigned long long>(Hash));
    return Name;
}

} // namespace vs
