#include "setupdata/WindowsVersion.h"

#include <cstdio>

namespace vs {

std::string VersionToStr(uint32_t version, uint16_t servicePack) {
    unsigned major = version >> 24, minor = (version >> 16) & 255, build = version & 65535;
    char text[64];
    if (minor % 10 == 0)
        std::snprintf(text, sizeof text, "%u.%u", major, minor / 10);
    else
        std::snprintf(text, sizeof text, "%u.%.2u", major, minor);
    std::string s = text;
    if (build != 0) s += "." + std::to_string(build);
    if (servicePack != 0) {
        s += " Service Pack " + std::to_string(servicePack >> 8);
        if ((servicePack & 255) != 0) s += "." + std::to_string(servicePack & 255);
    }
    return s;
}

} // namespace vs
