// Writing a block in the layout BlockReader reads: used by the setup compiler and the tests.
#pragma once
#include <cstdint>
#include <vector>

#include "system/File.h"

namespace vs {

class TBlockWriter {
public:
    // level: a zlib level 1..9 for a compressed block, or 0 to store the payload as it is.
    explicit TBlockWriter(int level = 9) : Level(level) {}
    void Write(const void* data, size_t count);
    // Compresses (when asked), splits into chunks and writes header and chunks at the file's
    // current position.
    void Finish(TFile& file);
    // The whole block as bytes, for tests.
    std::vector<uint8_t> Finish();

private:
    int Level;
    std::vector<uint8_t> Payload;
};

} // namespace vs
