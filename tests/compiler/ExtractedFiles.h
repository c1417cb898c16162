// Reads files back out of a compiled setup with the runtime's extractor.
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
