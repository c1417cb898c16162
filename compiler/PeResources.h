// The resources of a Windows program, read from its image and written back: the compiler puts the
// application's version block and icon into the programs it ships. The resource section is
// rebuilt as a whole; sections after it (relocations, debug data: discardable ones only) move
// with it, so the image stays valid and can be signed afterwards. Portable: no system calls.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace vs {

// A resource type or name: a number or a name (upper case, as resource compilers store it).
using TResId = std::variant<uint16_t, std::u16string>;

struct TResourceKey {
    TResId Type, Name;
    uint16_t Language = 0;
    bool operator<(const TResourceKey& o) const;
    bool operator==(const TResourceKey& o) const = default;
};

inline constexpr uint16_t RtIcon = 3, RtGroupIcon = 14, RtVersion = 16;

// The resources in the order the resource directory lists them (names before numbers, names in
// ascending order, numbers ascending).
using TResources = std::map<TResourceKey, std::vector<uint8_t>>;

// The resources of a PE image. EProjectError (with `what` naming the program) when the image or
// its resource directory is malformed.
TResources ReadPeResources(const std::vector<uint8_t>& image, const std::string& what);

// The image with its resources replaced. An image without resources gets a resource section.
// A certificate table (a signature) is dropped: it would no longer match. EProjectError when the
// image cannot take them (a section that must not move follows the resources, no room for
// another section header).
std::vector<uint8_t> WritePeResources(const std::vector<uint8_t>& image, const TResources& resources,
                                      const std::string& what);

// Whether the bytes begin like a PE image (the MZ header pointing to a PE signature).
bool IsPeImage(const std::vector<uint8_t>& image);

} // namespace vs
