// The file version of a Windows program or library, read from the bytes of its version resource
// (VS_FIXEDFILEINFO) without any system call, so that it works the same on every host.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace vs {

struct TPeFileVersion {
    uint32_t MS = 0; // major << 16 | minor
    uint32_t LS = 0; // release << 16 | build
    bool operator==(const TPeFileVersion&) const = default;
};

// Reads up to `size` bytes at `offset` into buffer and returns how many it read.
using TPeReadAt = std::function<size_t(uint64_t offset, void* buffer, size_t size)>;

// The version of the first RT_VERSION resource, or none when the data is no PE image, has no
// version resource, or any structure on the way is malformed (never reads outside the data).
std::optional<TPeFileVersion> ReadPeFileVersion(const TPeReadAt& read, uint64_t size);
std::optional<TPeFileVersion> ReadPeFileVersion(const void* data, size_t size);
// EInOutError when the file cannot be read.
std::optional<TPeFileVersion> ReadPeFileVersion(const std::filesystem::path& file);

} // namespace vs
