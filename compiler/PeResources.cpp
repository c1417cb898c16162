#include "compiler/PeResources.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "compiler/Diagnostics.h"

namespace vs {

namespace {

constexpr uint32_t ScnDiscardable = 0x02000000;
constexpr uint32_t ScnInitializedRead = 0x40000040; // initialised data, readable
constexpr size_t SectionHeaderSize = 40;
constexpr unsigned DirResource = 2, DirSecurity = 4, DirDebug = 6;
constexpr int MaxDepth = 3;

uint32_t Get16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}
uint32_t AlignUp(uint32_t v, uint32_t a) { return a ? (v + a - 1) / a * a : v; }

struct TSection {
    uint8_t Header[SectionHeaderSize];
    uint32_t VirtualSize() const { return H32(8); }
    uint32_t VirtualAddress() const { return H32(12); }
    uint32_t RawSize() const { return H32(16); }
    uint32_t RawOffset() const { return H32(20); }
    uint32_t Characteristics() const { return H32(36); }
    uint32_t H32(size_t o) const { return Header[o] | Header[o + 1] << 8 | Header[o + 2] << 16 | uint32_t(Header[o + 3]) << 24; }
    void Set32(size_t o, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            Header[o + i] = static_cast<uint8_t>(v >> (8 * i));
    }
};

// The headers' places and the section table of an image, checked against its size.
struct TPe {
    size_t Coff = 0, Opt = 0, Dirs = 0, Table = 0;
    uint32_t NumDirs = 0, FileAlign = 0, SectionAlign = 0, SizeOfHeaders = 0;
    std::vector<TSection> Sections;

    TPe(const std::vector<uint8_t>& b, const std::string& what)
    {
        if (!IsPeImage(b))
            throw EProjectError("\"" + what + "\" is not a Windows program");
        const auto bad = [&] { return EProjectError("\"" + what + "\" is a damaged Windows program"); };
        Coff = Get32(b, 0x3C) + 4;
        if (Coff + 20 > b.size())
            throw bad();
        const uint32_t count = Get16(b, Coff + 2), optSize = Get16(b, Coff + 16);
        Opt = Coff + 20;
        Table = Opt + optSize;
        if (Opt + 2 > b.size())
            throw bad();
        const uint32_t magic = Get16(b, Opt);
        const size_t dirsAt = magic == 0x10B ? 96 : magic == 0x20B ? 112 : 0;
        if (dirsAt == 0 || dirsAt > optSize || Table + count * SectionHeaderSize > b.size())
            throw bad();
        Dirs = Opt + dirsAt;
        NumDirs = std::min<uint32_t>(Get32(b, Dirs - 4), static_cast<uint32_t>((optSize - dirsAt) / 8));
        SectionAlign = Get32(b, Opt + 32);
        FileAlign = Get32(b, Opt + 36);
        SizeOfHeaders = Get32(b, Opt + 60);
        if (NumDirs <= DirResource || FileAlign == 0 || SectionAlign == 0)
            throw bad();
        for (uint32_t i = 0; i < count; ++i) {
            TSection s;
            std::memcpy(s.Header, &b[Table + i * SectionHeaderSize], SectionHeaderSize);
            if (s.RawSize() && (s.RawOffset() > b.size() || s.RawSize() > b.size() - s.RawOffset()))
                throw bad();
            Sections.push_back(s);
        }
    }
    uint32_t Dir(const std::vector<uint8_t>& b, unsigned i, unsigned field) const
    {
        return i < NumDirs ? Get32(b, Dirs + i * 8 + field) : 0;
    }
    // The file offset of size bytes at rva, when they lie in one section's raw data.
    std::optional<size_t> Offset(uint32_t rva, uint32_t size) const
    {
        for (const TSection& s : Sections)
            if (rva >= s.VirtualAddress() && uint64_t(rva - s.VirtualAddress()) + size <= s.RawSize())
                return size_t(s.RawOffset()) + (rva - s.VirtualAddress());
        return std::nullopt;
    }
};

bool IdLess(const TResId& a, const TResId& b)
{
    // Names come first in a resource directory, then numbers.
    if (a.index() != b.index())
        return a.index() == 1;
    return a < b;
}

// -- Reading ---------------------------------------------------------------------------------

class TTreeReader {
public:
    TTreeReader(const std::vector<uint8_t>& b, const TPe& pe, size_t base, uint32_t size, std::string what)
        : B(b), Pe(pe), Base(base), Size(size), What(std::move(what)) {}

    void Read(uint32_t dir, int depth, TResourceKey key, TResources& out)
    {
        Need(dir, 16);
        const uint32_t count = Get16(B, Base + dir + 12) + Get16(B, Base + dir + 14);
        Need(dir + 16, count * 8);
        for (uint32_t i = 0; i < count; ++i) {
            const size_t e = Base + dir + 16 + i * 8;
            const uint32_t name = Get32(B, e), target = Get32(B, e + 4);
            const TResId id = name & 0x80000000u ? TResId(ReadName(name & 0x7FFFFFFF)) : TResId(uint16_t(name));
            if (depth == 0)
                key.Type = id;
            else if (depth == 1)
                key.Name = id;
            else
                key.Language = static_cast<uint16_t>(name);
            const bool subdir = (target & 0x80000000u) != 0;
            if (subdir != (depth < MaxDepth - 1))
                throw Bad();
            if (subdir)
                Read(target & 0x7FFFFFFF, depth + 1, key, out);
            else
                out[key] = ReadData(target);
        }
    }

private:
    void Need(uint64_t at, uint64_t n) const
    {
        if (at + n > Size)
            throw Bad();
    }
    EProjectError Bad() const { return EProjectError("\"" + What + "\" has damaged resources"); }
    std::u16string ReadName(uint32_t at) const
    {
        Need(at, 2);
        const uint32_t n = Get16(B, Base + at);
        Need(at + 2, n * 2);
        std::u16string s;
        for (uint32_t i = 0; i < n; ++i)
            s += static_cast<char16_t>(Get16(B, Base + at + 2 + i * 2));
        return s;
    }
    std::vector<uint8_t> ReadData(uint32_t at) const
    {
        Need(at, 16);
        const uint32_t rva = Get32(B, Base + at), size = Get32(B, Base + at + 4);
        const auto offset = Pe.Offset(rva, size);
        if (!offset)
            throw Bad();
        return {B.begin() + static_cast<std::ptrdiff_t>(*offset), B.begin() + static_cast<std::ptrdiff_t>(*offset + size)};
    }

    const std::vector<uint8_t>& B;
    const TPe& Pe;
    size_t Base;
    uint32_t Size;
    std::string What;
};

// -- Writing the resource section -------------------------------------------------------------

// The section's bytes for the resources placed at rva: all directories, then the names, the data
// entries and the data (each datum 8-aligned).
std::vector<uint8_t> BuildSection(const TResources& res, uint32_t rva)
{
    using TLangs = std::vector<std::pair<uint16_t, const std::vector<uint8_t>*>>;
    std::vector<std::pair<TResId, std::vector<std::pair<TResId, TLangs>>>> types;
    for (const auto& [key, data] : res) {
        if (types.empty() || types.back().first != key.Type)
            types.push_back({key.Type, {}});
        auto& names = types.back().second;
        if (names.empty() || names.back().first != key.Name)
            names.push_back({key.Name, {}});
        names.back().second.push_back({key.Language, &data});
    }
    // Sizes of the parts.
    uint32_t dirs = 16 + 8 * static_cast<uint32_t>(types.size()), strings = 0, entries = 0;
    const auto nameSize = [](const TResId& id) {
        return id.index() == 1 ? 2 + 2 * static_cast<uint32_t>(std::get<1>(id).size()) : 0;
    };
    for (const auto& [type, names] : types) {
        dirs += 16 + 8 * static_cast<uint32_t>(names.size());
        strings += nameSize(type);
        for (const auto& [name, langs] : names) {
            dirs += 16 + 8 * static_cast<uint32_t>(langs.size());
            strings += nameSize(name);
            entries += 16 * static_cast<uint32_t>(langs.size());
        }
    }
    const uint32_t stringsAt = dirs, entriesAt = AlignUp(stringsAt + strings, 8);
    uint32_t dataAt = AlignUp(entriesAt + entries, 8), end = dataAt;
    for (const auto& [key, data] : res)
        end = AlignUp(end, 8) + static_cast<uint32_t>(data.size());
    std::vector<uint8_t> b(end, 0);

    uint32_t nextDir = 0, nextString = stringsAt, nextEntry = entriesAt;
    const auto putId = [&](size_t at, const TResId& id) {
        if (id.index() == 0) {
            Put32(b, at, std::get<0>(id));
            return;
        }
        const std::u16string& s = std::get<1>(id);
        Put32(b, at, 0x80000000u | nextString);
        Put16(b, nextString, static_cast<uint32_t>(s.size()));
        for (size_t i = 0; i < s.size(); ++i)
            Put16(b, nextString + 2 + 2 * i, s[i]);
        nextString += nameSize(id);
    };
    const auto newDir = [&](size_t count, const auto& isName) {
        const uint32_t at = nextDir;
        uint32_t named = 0;
        for (size_t i = 0; i < count; ++i)
            named += isName(i) ? 1 : 0;
        Put16(b, at + 12, named);
        Put16(b, at + 14, static_cast<uint32_t>(count) - named);
        nextDir += 16 + 8 * static_cast<uint32_t>(count);
        return at;
    };
    const uint32_t root = newDir(types.size(), [&](size_t i) { return types[i].first.index() == 1; });
    std::vector<uint32_t> typeDirs;
    for (size_t t = 0; t < types.size(); ++t) {
        const auto& names = types[t].second;
        const uint32_t dir = newDir(names.size(), [&](size_t i) { return names[i].first.index() == 1; });
        putId(root + 16 + 8 * t, types[t].first);
        Put32(b, root + 16 + 8 * t + 4, 0x80000000u | dir);
        typeDirs.push_back(dir);
    }
    for (size_t t = 0; t < types.size(); ++t) {
        const auto& names = types[t].second;
        for (size_t n = 0; n < names.size(); ++n) {
            const TLangs& langs = names[n].second;
            const uint32_t dir = newDir(langs.size(), [](size_t) { return false; });
            putId(typeDirs[t] + 16 + 8 * n, names[n].first);
            Put32(b, typeDirs[t] + 16 + 8 * n + 4, 0x80000000u | dir);
            for (size_t l = 0; l < langs.size(); ++l) {
                Put32(b, dir + 16 + 8 * l, langs[l].first);
                Put32(b, dir + 16 + 8 * l + 4, nextEntry);
                const std::vector<uint8_t>& data = *langs[l].second;
                dataAt = AlignUp(dataAt, 8);
                Put32(b, nextEntry, rva + dataAt);
                Put32(b, nextEntry + 4, static_cast<uint32_t>(data.size()));
                std::copy(data.begin(), data.end(), b.begin() + dataAt);
                dataAt += static_cast<uint32_t>(data.size());
                nextEntry += 16;
            }
        }
    }
    return b;
}

// The standard image checksum: 16-bit sums with the carry folded in, plus the file's length.
uint32_t ImageChecksum(const std::vector<uint8_t>& b, size_t checksumAt)
{
    uint64_t sum = 0;
    for (size_t i = 0; i + 1 < b.size() + 1; i += 2) {
        if (i == checksumAt || i == checksumAt + 2)
            continue;
        sum += i + 1 < b.size() ? Get16(b, i) : b[i];
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint32_t>(sum + b.size());
}

} // namespace

bool TResourceKey::operator<(const TResourceKey& o) const
{
    if (Type != o.Type)
        return IdLess(Type, o.Type);
    if (Name != o.Name)
        return IdLess(Name, o.Name);
    return Language < o.Language;
}

bool IsPeImage(const std::vector<uint8_t>& b)
{
    if (b.size() < 0x40 || b[0] != 'M' || b[1] != 'Z')
        return false;
    const uint32_t pe = Get32(b, 0x3C);
    return pe <= b.size() - 4 && std::memcmp(&b[pe], "PE\0\0", 4) == 0;
}

TResources ReadPeResources(const std::vector<uint8_t>& image, const std::string& what)
{
    const TPe pe(image, what);
    TResources out;
    const uint32_t rva = pe.Dir(image, DirResource, 0), size = pe.Dir(image, DirResource, 4);
    if (rva == 0 || size == 0)
        return out;
    const auto base = pe.Offset(rva, size);
    if (!base)
        throw EProjectError("\"" + what + "\" has damaged resources");
    TTreeReader(image, pe, *base, size, what).Read(0, 0, {}, out);
    return out;
}

std::vector<uint8_t> WritePeResources(const std::vector<uint8_t>& image, const TResources& resources,
                                      const std::string& what)
{
    TPe pe(image, what);
    std::vector<TSection>& s = pe.Sections;
    const uint32_t oldRva = pe.Dir(image, DirResource, 0);
    // The resource section, or where a new one goes: before the discardable sections at the end.
    size_t at = s.size();
    bool exists = false;
    for (size_t i = 0; i < s.size(); ++i)
        if (oldRva && s[i].VirtualAddress() == oldRva) {
            at = i;
            exists = true;
        }
    if (oldRva && !exists)
        throw EProjectError("\"" + what + "\" keeps its resources in a section with other data");
    if (!exists)
        while (at > 0 && (s[at - 1].Characteristics() & ScnDiscardable))
            --at;
    for (size_t i = exists ? at + 1 : at; i < s.size(); ++i)
        if (!(s[i].Characteristics() & ScnDiscardable))
            throw EProjectError("\"" + what + "\": its resources cannot grow (a section that must not move follows them)");

    std::vector<TSection> old = s;
    if (!exists) {
        if (pe.Table + (s.size() + 1) * SectionHeaderSize > pe.SizeOfHeaders)
            throw EProjectError("\"" + what + "\" has no room for a resource section");
        TSection r{};
        std::memcpy(r.Header, ".rsrc", 5);
        r.Set32(36, ScnInitializedRead);
        const uint32_t va = at < s.size() ? s[at].VirtualAddress()
                                          : AlignUp(s.back().VirtualAddress() + s.back().VirtualSize(), pe.SectionAlign);
        const uint32_t raw = at < s.size() ? s[at].RawOffset() : AlignUp(s.back().RawOffset() + s.back().RawSize(), pe.FileAlign);
        r.Set32(12, va);
        r.Set32(20, raw);
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), r);
        old.insert(old.begin() + static_cast<std::ptrdiff_t>(at), r);
    }
    // The end of all section data in the old file: what follows is kept, but for a signature.
    size_t dataEnd = pe.SizeOfHeaders;
    for (const TSection& x : old)
        if (x.RawSize())
            dataEnd = std::max<size_t>(dataEnd, size_t(x.RawOffset()) + x.RawSize());
    size_t overlayEnd = image.size();
    const uint32_t certAt = pe.Dir(image, DirSecurity, 0);
    if (certAt && certAt >= dataEnd && certAt <= image.size())
        overlayEnd = certAt;

    // Lay out the resource section and those after it anew.
    const std::vector<uint8_t> rsrc = BuildSection(resources, s[at].VirtualAddress());
    s[at].Set32(8, static_cast<uint32_t>(rsrc.size()));
    s[at].Set32(16, AlignUp(static_cast<uint32_t>(rsrc.size()), pe.FileAlign));
    for (size_t i = at + 1; i < s.size(); ++i) {
        s[i].Set32(12, AlignUp(s[i - 1].VirtualAddress() + s[i - 1].VirtualSize(), pe.SectionAlign));
        if (s[i].RawSize())
            s[i].Set32(20, AlignUp(s[i - 1].RawOffset() + s[i - 1].RawSize(), pe.FileAlign));
    }
    const auto moveRva = [&](uint32_t rva) {
        for (size_t i = at + 1; i < s.size(); ++i)
            if (rva >= old[i].VirtualAddress() && rva < old[i].VirtualAddress() + std::max(old[i].VirtualSize(), old[i].RawSize()))
                return rva - old[i].VirtualAddress() + s[i].VirtualAddress();
        return rva;
    };
    const auto moveOffset = [&](uint32_t offset) {
        for (size_t i = at + 1; i < s.size(); ++i)
            if (old[i].RawSize() && offset >= old[i].RawOffset() && offset < old[i].RawOffset() + old[i].RawSize())
                return offset - old[i].RawOffset() + s[i].RawOffset();
        return offset;
    };

    // The new file: what precedes the resource section as it was, then the sections from it on.
    size_t newEnd = s[at].RawOffset();
    for (size_t i = at; i < s.size(); ++i)
        if (s[i].RawSize())
            newEnd = std::max<size_t>(newEnd, size_t(s[i].RawOffset()) + s[i].RawSize());
    std::vector<uint8_t> out(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(old[at].RawOffset() ? old[at].RawOffset() : s[at].RawOffset(), image.size())));
    out.resize(newEnd, 0);
    std::copy(rsrc.begin(), rsrc.end(), out.begin() + s[at].RawOffset());
    for (size_t i = at + 1; i < s.size(); ++i)
        if (s[i].RawSize())
            std::copy(image.begin() + old[i].RawOffset(), image.begin() + old[i].RawOffset() + old[i].RawSize(),
                      out.begin() + s[i].RawOffset());
    if (dataEnd < overlayEnd)
        out.insert(out.end(), image.begin() + static_cast<std::ptrdiff_t>(dataEnd),
                   image.begin() + static_cast<std::ptrdiff_t>(overlayEnd));

    // The headers.
    Put16(out, pe.Coff + 2, static_cast<uint32_t>(s.size()));
    for (size_t i = 0; i < s.size(); ++i)
        std::memcpy(&out[pe.Table + i * SectionHeaderSize], s[i].Header, SectionHeaderSize);
    for (unsigned d = 0; d < pe.NumDirs; ++d) {
        const size_t e = pe.Dirs + d * 8;
        if (d == DirSecurity) {
            Put32(out, e, 0);
            Put32(out, e + 4, 0);
        } else if (Get32(out, e) != 0) {
            Put32(out, e, moveRva(Get32(out, e)));
        }
    }
    Put32(out, pe.Dirs + DirResource * 8, s[at].VirtualAddress());
    Put32(out, pe.Dirs + DirResource * 8 + 4, static_cast<uint32_t>(rsrc.size()));
    // Debug entries name their data by file offset too.
    if (const uint32_t dbg = pe.Dir(out, DirDebug, 0)) {
        const uint32_t size = pe.Dir(out, DirDebug, 4);
        TPe now(out, what);
        if (const auto d = now.Offset(dbg, size))
            for (size_t e = *d; e + 28 <= *d + size; e += 28)
                if (Get32(out, e + 24))
                    Put32(out, e + 24, moveOffset(Get32(out, e + 24)));
    }
    if (const uint32_t symbols = Get32(out, pe.Coff + 8); symbols >= dataEnd)
        Put32(out, pe.Coff + 8, static_cast<uint32_t>(symbols - dataEnd + newEnd));
    const TSection& last = s.back();
    Put32(out, pe.Opt + 56, AlignUp(last.VirtualAddress() + last.VirtualSize(), pe.SectionAlign));
    const int64_t grown = int64_t(s[at].RawSize()) - old[at].RawSize();
    Put32(out, pe.Opt + 8, static_cast<uint32_t>(int64_t(Get32(out, pe.Opt + 8)) + grown));
    Put32(out, pe.Opt + 64, ImageChecksum(out, pe.Opt + 64));
    return out;
}

} // namespace vs
