// Writing a complete setup data stream (identifier, block 1, block 2) from records in memory, in
// exactly the layout SetupDataReader reads: the setup compiler and the tests use it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "setupdata/BlockWriter.h"
#include "setupdata/Struct.h"
#include "system/File.h"

namespace vs {

template <class R>
void WriteEntryRecord(TBlockWriter& block, const R& record);
// A length-prefixed stream; an empty one is stored as length 0.
void WriteStreamToBlock(TBlockWriter& block, const std::string& stream);

// The whole stream. The header's entry counts are taken from the lists, not from the header;
// the bzip2 library is stored exactly when hoBzipUsed is set (a library without the option is
// refused, since the reader would never see it). level: zlib level 1..9, or 0 for stored blocks.
std::vector<uint8_t> WriteSetupData(const TSetupData& data, int level = 9);
void WriteSetupData(TFile& file, const TSetupData& data, int level = 9);

} // namespace vs
