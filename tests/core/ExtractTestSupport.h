// Shared pieces of the extractor tests: an in-process file system that records what the
// extractor asks, and input built with the chunk and slice writers.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "extract/FileExtractor.h"
#include "extract/SliceFileSystem.h"
#include "system/Exceptions.h"
#include "system/File.h"

namespace vs::test {

inline std::string Slashed(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// Files held in memory under names with "/" separators; "\" in a query stands for "/".
class TMemorySliceFileSystem : public TSliceFileSystem {
public:
    bool FileExists(const std::string& name) override {
        Queries.push_back(Slashed(name));
        return Files.count(Slashed(name)) != 0;
    }
    std::string ExpandFileName(const std::string& name) override {
        std::vector<std::string> parts;
        std::string path = Slashed(name), part;
        for (size_t i = 0; i <= path.size(); ++i) {
            if (i == path.size() || path[i] == '/') {
                if (part == "..") {
                    if (!parts.empty()) parts.pop_back();
                } else if (!part.empty() && part != ".") {
                    parts.push_back(part);
                }
                part.clear();
            } else {
                part += path[i];
            }
        }
        std::string result;
        for (const auto& p : parts) result += "/" + p;
        return result;
    }
    std::unique_ptr<TFile> OpenRead(const std::string& name) override {
        Opened.push_back(Slashed(name));
        auto it = Files.find(Slashed(name));
        if (it == Files.end()) RaiseIOError(ioerr::FileNotFound);
        return std::make_unique<TMemoryFile>(it->second);
    }
    // Takes every file below a real directory, under prefix + its relative name.
    void Load(const std::filesystem::path& dir, const std::string& prefix) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Files[prefix + "/" + Slashed(std::filesystem::relative(e.path(), dir).generic_string())] = bytes;
        }
    }

    std::map<std::string, std::vector<uint8_t>> Files;
    std::vector<std::string> Queries;
    std::vector<std::string> Opened;
};

// A fresh directory under the system's temporary directory, removed afterwards.
class TTempDir {
public:
    TTempDir() {
        std::random_device rd;
        Path = std::filesystem::temp_directory_path() / ("vsextract-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(Path);
    }
    ~TTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    std::string Name() const { return Path.string(); }
    std::filesystem::path Path;
};

// Bytes that compress little (random) or well (repeated text), for sizes that matter.
inline std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> v(size);
    for (auto& b : v) b = static_cast<uint8_t>(gen());
    return v;
}
inline std::vector<uint8_t> TextBytes(size_t size, uint32_t seed) {
    std::vector<uint8_t> v;
    v.reserve(size);
    uint32_t n = seed;
    while (v.size() < size) {
        const std::string line = "line " + std::to_string(n++ * 7919 % 100003) + " of the file\n";
        v.insert(v.end(), line.begin(), line.end());
    }
    v.resize(size);
    return v;
}

// Expects the corrupted-source error (message 147).
template <class F>
void ExpectCorrupted(F f) {
    try {
        f();
        ADD_FAILURE() << "no error";
    } catch (const EAbort&) {
        ADD_FAILURE() << "silent abort instead of the corrupted-source error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "The source file is corrupted (test)");
    }
}

} // namespace vs::test
