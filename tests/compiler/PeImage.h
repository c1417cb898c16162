// A minimal PE32 image with one resource section that holds a version resource, built byte by
// byte for the tests of the version reader.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace vs::test {

// Writes little-endian without a bounds check, so b must already reach past at + 1.
inline void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// Offsets of the parts, for tests that break one of them.
struct TPeLayout {
    static constexpr size_t PeHeader = 0x40;
    // The 4 bytes of the signature and the 20 of the file header come first, so this is 0x58.
    static constexpr size_t Optional = PeHeader + 24;
    // In PE32 the data directories start 96 bytes into the optional header, 8 bytes each; the
    // resource directory has index 2, which gives 0xC8.
    static constexpr size_t ResourceDirEntry = Optional + 96 + 2 * 8;
    static constexpr size_t Sections = Optional + 224;
    static constexpr size_t Resources = 0x200;
    static constexpr uint32_t ResourceRva = 0x1000;
    // Three directories of 16 + 8 bytes (at 0, 0x18 and 0x30) and a data entry of 16 bytes at 0x48
    // come before it: 0x58 in all.
    static constexpr size_t VersionInfo = Resources + 0x58;
    // Three 16-bit fields and the 16 UTF-16 units of the key take 6 + 32 = 38 bytes; padding to a
    // multiple of four makes 40.
    static constexpr size_t FixedInfo = VersionInfo + 40;
};

inline std::vector<uint8_t> MakePeImage(uint32_t versionMS, uint32_t versionLS, bool withResource = true)
{
    using L = TPeLayout;
    const uint32_t versionSize = 40 + 52;
    const uint32_t resourceSize = 0x58 + versionSize;
    std::vector<uint8_t> b(L::Resources + 0x200, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, L::PeHeader);
    std::memcpy(&b[L::PeHeader], "PE\0\0", 4);
    Put16(b, L::PeHeader + 4, 0x14C); // i386
    Put16(b, L::PeHeader + 6, 1);     // one section
    Put16(b, L::PeHeader + 20, 224);  // optional header size
    Put16(b, L::PeHeader + 22, 0x0102);
    Put16(b, L::Optional, 0x10B); // PE32
    Put32(b, L::Optional + 92, 16);
    // Without the resource only this directory entry stays zero; the section and its contents are
    // still written.
    if (withResource) {
        Put32(b, L::ResourceDirEntry, L::ResourceRva);
        Put32(b, L::ResourceDirEntry + 4, resourceSize);
    }
    std::memcpy(&b[L::Sections], ".rsrc", 5);
    Put32(b, L::Sections + 8, resourceSize);
    Put32(b, L::Sections + 12, L::ResourceRva);
    Put32(b, L::Sections + 16, 0x200);
    Put32(b, L::Sections + 20, L::Resources);
    // Type RT_VERSION -> name 1 -> language 0x409 -> data entry.
    const size_t r = L::Resources;
    Put16(b, r + 14, 1);
    Put32(b, r + 16, 16);
    // The high bit marks a subdirectory; the rest is an offset from the start of the resource
    // section.
    Put32(b, r + 20, 0x80000000u | 0x18);
    Put16(b, r + 0x18 + 14, 1);
    Put32(b, r + 0x18 + 16, 1);
    Put32(b, r + 0x18 + 20, 0x80000000u | 0x30);
    Put16(b, r + 0x30 + 14, 1);
    Put32(b, r + 0x30 + 16, 0x409);
    Put32(b, r + 0x30 + 20, 0x48);
    // Unlike the offsets above, this is an RVA: 0x1058 lies 0x58 into the section, at file offset
    // 0x258.
    Put32(b, r + 0x48, L::ResourceRva + 0x58);
    Put32(b, r + 0x48 + 4, versionSize);
    const size_t v = L::VersionInfo;
    Put16(b, v, versionSize);
    Put16(b, v + 2, 52);
    const char key[] = "VS_VERSION_INFO";
    // sizeof counts the terminating zero, so 16 units are written.
    for (size_t i = 0; i < sizeof key; ++i)
        Put16(b, v + 6 + 2 * i, static_cast<uint8_t>(key[i]));
    Put32(b, L::FixedInfo, 0xFEEF04BD);
    Put32(b, L::FixedInfo + 4, 0x00010000);
    Put32(b, L::FixedInfo + 8, versionMS);
    Put32(b, L::FixedInfo + 12, versionLS);
    return b;
}

} // namespace vs::test
