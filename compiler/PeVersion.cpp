/*
 * Finds the version resource of a PE image and returns the two file version words of its fixed
 * block, making each read through one caller-supplied function. The memory and path overloads only
 * wrap their source in such a function and pass it to the first overload. That one reads the
 * headers and section table, turns the resource directory's RVA into a file offset, and walks
 * three directory levels (type, name, language) to a data entry whose bytes go to
 * ParseVersionInfo. A step that fails returns an empty optional, which ends the walk without a
 * version.
 */
#include "compiler/PeVersion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <vector>

#include "compiler/TableReader.h"
#include "system/Exceptions.h"

namespace vs {

namespace {

constexpr uint32_t RtVersion = 16;
constexpr uint32_t FixedFileInfoSignature = 0xFEEF04BD;
constexpr size_t FixedFileInfoSize = 52;
// Resource directory entries and table sizes are bounded by the resource data anyway; this only
// keeps a hostile count from turning into a long scan.
constexpr uint32_t MaxDirectoryEntries = 65536;

// Bounds-checked little-endian reads through the caller's read function.
class TReader {
public:
    TReader(const TPeReadAt& read, uint64_t size) : Read(read), Size(size) {}
    bool Bytes(uint64_t offset, void* out, size_t n) const
    {
        // The offset is tested first so that Size - offset cannot wrap, and n is compared with the
        // remainder because offset + n could overflow. With Size 100, offset 98 and n 4, the test
        // 4 <= 2 fails and Read is not called. A short read counts as a failure.
        return offset <= Size && n <= Size - offset && Read(offset, out, n) == n;
    }
    std::optional<uint32_t> U32(uint64_t offset) const
    {
        uint8_t b[4];
        if (!Bytes(offset, b, 4))
            return std::nullopt;
        // Each byte is widened to unsigned before its shift; as an int, a top byte of 0x80 or more
        // would be shifted into the sign bit.
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    std::optional<uint16_t> U16(uint64_t offset) const
    {
        uint8_t b[2];
        if (!Bytes(offset, b, 2))
            return std::nullopt;
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }

private:
    // Held by reference, so the function passed in must outlive the reader.
    const TPeReadAt& Read;
    uint64_t Size;
};

struct TSection {
    uint32_t VirtualAddress, VirtualSize, RawSize, RawOffset;
};

struct TImage {
    std::vector<TSection> Sections;
    uint32_t ResourceRva = 0, ResourceSize = 0;
};

// The section table and the resource directory's place, from the MZ and PE headers.
std::optional<TImage> ReadImage(const TReader& r)
{
    const auto mz = r.U16(0);
    const auto peOffset = r.U32(0x3C);
    if (!mz || *mz != 0x5A4D || !peOffset)
        return std::nullopt;
    const auto sig = r.U32(*peOffset);
    if (!sig || *sig != 0x00004550)
        return std::nullopt;
    // Widened to 64 bits so that a PE offset near 4 GiB cannot wrap. The 20-byte COFF header
    // follows the 4-byte signature, and the optional header follows that.
    const uint64_t coff = uint64_t(*peOffset) + 4;
    const auto numSections = r.U16(coff + 2);
    const auto optSize = r.U16(coff + 16);
    const uint64_t opt = coff + 20;
    const auto magic = r.U16(opt);
    if (!numSections || !optSize || !magic)
        return std::nullopt;
    // Where the data directories start within the optional header: 96 for PE32, 112 for PE32+. The
    // 4 bytes just before them hold their count.
    uint64_t dirs;
    if (*magic == 0x10B)
        dirs = 96;
    else if (*magic == 0x20B)
        dirs = 112;
    else
        return std::nullopt;
    const auto numDirs = r.U32(opt + dirs - 4);
    TImage image;
    // The resource directory is entry 2; it must lie inside the optional header.
    if (numDirs && *numDirs > 2 && dirs + 3 * 8 <= *optSize) {
        // An absent directory leaves the RVA at 0, which ReadPeFileVersion takes as having no
        // resources.
        image.ResourceRva = r.U32(opt + dirs + 16).value_or(0);
        image.ResourceSize = r.U32(opt + dirs + 20).value_or(0);
    }
    // The section table is found by the declared size of the optional header, which differs
    // between images.
    const uint64_t table = opt + *optSize;
    for (uint32_t i = 0; i < *numSections; ++i) {
        uint8_t s[40];
        if (!r.Bytes(table + uint64_t(i) * 40, s, sizeof s))
            return std::nullopt;
        const auto u32 = [&](size_t o) {
            return uint32_t(s[o]) | uint32_t(s[o + 1]) << 8 | uint32_t(s[o + 2]) << 16 | uint32_t(s[o + 3]) << 24;
        };
        image.Sections.push_back({u32(12), u32(8), u32(16), u32(20)});
    }
    return image;
}

// The file offset of `size` bytes at an RVA, when they lie in one section's raw data.
std::optional<uint64_t> RvaToOffset(const TImage& image, uint32_t rva, uint32_t size)
{
    for (const TSection& s : image.Sections) {
        if (rva < s.VirtualAddress)
            continue;
        const uint64_t delta = rva - s.VirtualAddress;
        // The raw size is the limit because only those bytes exist in the file. The sum is 64-bit
        // and cannot wrap. For a section at RVA 0x4000 with raw offset 0x1200, RVA 0x4010 gives
        // delta 0x10 and offset 0x1210.
        if (delta + size <= s.RawSize)
            return uint64_t(s.RawOffset) + delta;
    }
    return std::nullopt;
}

// Within the resource data at `base` (of `limit` bytes): the entry of a directory with the given
// id (or the first entry when id is none). Returns its OffsetToData word.
std::optional<uint32_t> FindEntry(const TReader& r, uint64_t base, uint32_t limit, uint32_t dirOffset,
                                  std::optional<uint32_t> id)
{
    // The first test keeps the unsigned subtraction in the second from wrapping; 16 is the size of
    // a directory's header.
    if (dirOffset > limit || limit - dirOffset < 16)
        return std::nullopt;
    const auto named = r.U16(base + dirOffset + 12);
    const auto ids = r.U16(base + dirOffset + 14);
    if (!named || !ids)
        return std::nullopt;
    const uint32_t count = uint32_t(*named) + *ids;
    // Dividing the space left avoids an overflow in count * 8. With 40 bytes from dirOffset to the
    // limit, (40 - 16) / 8 = 3 entries fit, so a count of 4 is refused.
    if (count > MaxDirectoryEntries || (limit - dirOffset - 16) / 8 < count)
        return std::nullopt;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t e = base + dirOffset + 16 + uint64_t(i) * 8;
        const auto name = r.U32(e);
        const auto data = r.U32(e + 4);
        if (!name || !data)
            return std::nullopt;
        // A set high bit marks an entry named by a string, which must not be compared with a
        // numeric id.
        if (!id || (!(*name & 0x80000000u) && *name == *id))
            return data;
    }
    return std::nullopt;
}

// Follows a directory entry into its subdirectory.
std::optional<uint32_t> SubdirOf(std::optional<uint32_t> entry)
{
    // The high bit tells a subdirectory from a data entry, and the other 31 bits are an offset
    // from the start of the resource data. An empty entry passes through as empty, so FindEntry's
    // result can be given directly.
    if (!entry || !(*entry & 0x80000000u))
        return std::nullopt;
    return *entry & 0x7FFFFFFFu;
}

std::optional<TPeFileVersion> ParseVersionInfo(const TReader& r, uint64_t at, uint32_t size)
{
    // VS_VERSIONINFO: wLength, wValueLength, wType, the key "VS_VERSION_INFO" in UTF-16 with
    // its terminator, padding to a 32-bit boundary, then VS_FIXEDFILEINFO.
    static constexpr char Key[] = "VS_VERSION_INFO";
    constexpr uint32_t keyBytes = sizeof Key * 2;
    // The key takes 16 characters with its terminator, so 32 bytes; 6 + 32 = 38 is rounded up to
    // 40, and the resource needs at least 40 + 52 = 92 bytes.
    constexpr uint32_t valueAt = (6 + keyBytes + 3) & ~3u;
    if (size < valueAt + FixedFileInfoSize)
        return std::nullopt;
    std::array<uint8_t, valueAt + FixedFileInfoSize> b;
    if (!r.Bytes(at, b.data(), b.size()))
        return std::nullopt;
    const auto u16 = [&](size_t o) { return static_cast<uint16_t>(b[o] | b[o + 1] << 8); };
    const auto u32 = [&](size_t o) { return uint32_t(u16(o)) | uint32_t(u16(o + 2)) << 16; };
    if (u16(2) < FixedFileInfoSize)
        return std::nullopt;
    // The terminator is compared as well, so a longer key that merely starts the same is refused.
    for (size_t i = 0; i < sizeof Key; ++i)
        if (u16(6 + 2 * i) != static_cast<uint8_t>(Key[i]))
            return std::nullopt;
    if (u32(valueAt) != FixedFileInfoSignature)
        return std::nullopt;
    return TPeFileVersion{u32(valueAt + 8), u32(valueAt + 12)};
}

} // namespace

std::optional<TPeFileVersion> ReadPeFileVersion(const TPeReadAt& read, uint64_t size)
{
    const TReader r(read, size);
    const auto image = ReadImage(r);
    if (!image || image->ResourceRva == 0 || image->ResourceSize < 16)
        return std::nullopt;
    // The resource section may be shorter on disk than the directory claims: use what is there.
    uint32_t limit = image->ResourceSize;
    std::optional<uint64_t> base;
    // The claimed size is halved until it fits the section's raw data. A claim of 0x1000 with
    // 0x600 bytes on disk goes through 0x800 to 0x400, so the limit may end below what is really
    // there; later offsets are checked against this smaller limit.
    while (!(base = RvaToOffset(*image, image->ResourceRva, limit)) && limit > 16)
        limit = limit / 2;
    if (!base)
        return std::nullopt;
    const auto types = SubdirOf(FindEntry(r, *base, limit, 0, RtVersion));
    const auto names = types ? SubdirOf(FindEntry(r, *base, limit, *types, std::nullopt)) : std::nullopt;
    const auto lang = names ? FindEntry(r, *base, limit, *names, std::nullopt) : std::nullopt;
    // The language level must lead to data, not to a further directory, and the 16-byte data entry
    // must lie within the limit.
    if (!lang || (*lang & 0x80000000u) || *lang > limit || limit - *lang < 16)
        return std::nullopt;
    const auto dataRva = r.U32(*base + *lang);
    const auto dataSize = r.U32(*base + *lang + 4);
    if (!dataRva || !dataSize)
        return std::nullopt;
    // The data entry holds an RVA of the image, not an offset into the resource data, so it goes
    // through the section table again.
    const auto data = RvaToOffset(*image, *dataRva, *dataSize);
    if (!data)
        return std::nullopt;
    return ParseVersionInfo(r, *data, *dataSize);
}

std::optional<TPeFileVersion> ReadPeFileVersion(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    const TPeReadAt read = [&](uint64_t offset, void* buffer, size_t n) -> size_t {
        if (offset >= size)
            return 0;
        // Reached only with offset below size, so the cast loses nothing and the subtraction
        // cannot wrap.
        n = std::min<size_t>(n, size - static_cast<size_t>(offset));
        std::memcpy(buffer, bytes + offset, n);
        return n;
    };
    return ReadPeFileVersion(read, size);
}

std::optional<TPeFileVersion> ReadPeFileVersion(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (!in || ec)
        throw EInOutError(ioerr::ReadFault, "cannot read \"" + PathToUtf8(file) + "\"");
    const TPeReadAt read = [&](uint64_t offset, void* buffer, size_t n) -> size_t {
        // A read that ran into the end of the file leaves the stream's error bits set, and without
        // clearing them each later read would fail too.
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(static_cast<char*>(buffer), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in.gcount());
    };
    return ReadPeFileVersion(read, size);
}

} // namespace vs
