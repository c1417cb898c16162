// A reference written from the compiler's tables is checked in: the file must be what the
// compiler writes now.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace vs {

inline void ExpectCheckedIn(const std::string& relative, const std::string& written, const std::string& command)
{
    const std::filesystem::path file = std::filesystem::path(VS_SOURCE_DIR) / relative;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(text.str() == written) << file << " is out of date: " << command << " -o " << relative;
}

} // namespace vs
