// Reads files back out of a compiled setup with the runtime's extractor. Kept apart from the
// compiler's headers: the extractor's path functions and the compiler's code pages each have a
// lead-byte type of the same name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "setupdata/Struct.h"

namespace vs::test {

// The setup data of a compiled setup ("SETUP.0" in dir).
TSetupData ReadCompiledSetup(const std::string& dir);

// Extracts the files of the locations in the given order with one extractor, as the
// installation does; sourceDir is the folder of SETUP.0.
std::vector<std::string> ExtractFiles(const TSetupData& data, const std::string& sourceDir,
                                      const std::vector<int32_t>& locations);

} // namespace vs::test
