/*
 * Computes where a slice lives and what it is called from its number alone; slicesPerDisk must not
 * be zero, since it is a divisor.
 */
#include "extract/SliceNames.h"

namespace vs {

int32_t SliceDisk(int32_t slice, int32_t slicesPerDisk) { return slice / slicesPerDisk + 1; }

std::string SliceFileName(const std::string& baseName, int32_t slice, int32_t slicesPerDisk) {
    std::string name = baseName + "-" + std::to_string(SliceDisk(slice, slicesPerDisk));
    // Slice 3 with 2 per disk has index 1, hence 'b'.
    if (slicesPerDisk > 1) name += static_cast<char>(97 + slice % slicesPerDisk);
    return name + ".bin";
}

std::string SliceDiskDir(int32_t disk) { return "..\\DISK" + std::to_string(disk) + "\\"; }

} // namespace vs
