#include "loader/LoaderWin32.h"

#include "system/CRC32.h"

namespace vs::loader {

// The block the compiler fills in. Volatile, so the compiler of this program neither folds the
// empty values into the code nor drops the block.
extern "C" __attribute__((used)) volatile const TLoaderInfo VsLoaderInfo = {
    {'V', 'e', 'l', 'l', 'S', 'e', 't', 'u', 'p', 'L', 'o', 'a', 'd', 'e', 'r', 0x1A},
    LoaderInfoVersion, 0, 0, 0, 0, 0, 0, 0};

bool ReadLoaderInfo(TLoaderInfo& info) {
    const volatile uint8_t* from = reinterpret_cast<const volatile uint8_t*>(&VsLoaderInfo);
    uint8_t* to = reinterpret_cast<uint8_t*>(&info);
    for (size_t i = 0; i < sizeof info; ++i) to[i] = from[i];
    return info.Version == LoaderInfoVersion && info.SetupProgramOffset != 0 &&
           CRC32Of(InfoCRCStart(info), InfoCRCLength) == info.InfoCRC;
}

} // namespace vs::loader
