// Files for the compiler's tests: reading and writing whole files, generated contents that
// compress well (text) or not at all (noise), and a folder's files with their bytes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "compiler/TableReader.h"

namespace vs::testfiles {

inline std::string Slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void Spit(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Data that deflate cannot shrink, so that sizes in bytes are predictable enough for slices.
inline std::string Noise(size_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

inline std::string Text(size_t size, uint32_t seed)
{
    static const char* words[] = {"setup ", "file ", "chunk ", "slice ", "disk ", "vell ", "data\r\n"};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < size)
        s += words[rng() % 7];
    s.resize(size);
    return s;
}

// All files below a folder with their bytes, by relative name with "/".
inline std::map<std::string, std::string> Tree(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) {
            std::string rel = PathToUtf8(it->path().lexically_relative(dir));
            std::replace(rel.begin(), rel.end(), '\\', '/');
            files[rel] = Slurp(it->path());
        }
    return files;
}

} // namespace vs::testfiles
