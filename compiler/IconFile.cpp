#include "compiler/IconFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "compiler/Diagnostics.h"
#include "compiler/TableReader.h"

namespace vs {

namespace {

constexpr size_t DirSize = 6, EntrySize = 16, GroupEntrySize = 14, BitmapHeaderSize = 40;
constexpr uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t Get16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }
void Add16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// The image's own header must be a bitmap's of the entry's size (twice its height: colour and
// mask) or a PNG.
bool ImageMatchesEntry(const TIconImage& image)
{
    const std::vector<uint8_t>& d = image.Data;
    if (d.size() >= sizeof PngSignature && std::memcmp(d.data(), PngSignature, sizeof PngSignature) == 0)
        return true;
    if (d.size() < BitmapHeaderSize || Get32(d, 0) != BitmapHeaderSize)
        return false;
    const uint32_t w = image.Width ? image.Width : 256, h = image.Height ? image.Height : 256;
    return Get32(d, 4) == w && Get32(d, 8) == 2 * h;
}

} // namespace

std::vector<TIconImage> ReadIconFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = "'" + PathToUtf8(file) + "'";
    if (!in && !in.eof())
        throw EProjectError(name + " cannot be read");
    if (b.size() < DirSize || Get16(b, 0) != 0 || Get16(b, 2) != 1 || Get16(b, 4) == 0)
        throw EProjectError(name + " is not an icon file (.ico)");
    const size_t count = Get16(b, 4);
    if (DirSize + count * EntrySize > b.size())
        throw EProjectError(name + " is cut short: its directory lists " + std::to_string(count) + " images");
    std::vector<TIconImage> images;
    bool has32 = false;
    for (size_t i = 0; i < count; ++i) {
        const size_t e = DirSize + i * EntrySize;
        TIconImage image;
        image.Width = b[e];
        image.Height = b[e + 1];
        image.Colors = b[e + 2];
        image.Planes = static_cast<uint16_t>(Get16(b, e + 4));
        image.BitCount = static_cast<uint16_t>(Get16(b, e + 6));
        const uint32_t size = Get32(b, e + 8), offset = Get32(b, e + 12);
        if (size == 0 || offset > b.size() || size > b.size() - offset)
            throw EProjectError(name + ": image " + std::to_string(i + 1) + " lies outside the file");
        image.Data.assign(b.begin() + offset, b.begin() + offset + size);
        if (!ImageMatchesEntry(image))
            throw EProjectError(name + ": image " + std::to_string(i + 1) + " is neither a bitmap of its listed size nor a PNG");
        has32 = has32 || (image.Width == 32 && image.Height == 32);
        images.push_back(std::move(image));
    }
    if (!has32)
        throw EProjectError(name + " has no 32x32 image (Windows shows that size in most places)");
    return images;
}

void ReplaceMainIcon(TResources& resources, const std::vector<TIconImage>& images)
{
    TResourceKey group{RtGroupIcon, uint16_t(1), 0};
    std::set<uint32_t> freed;
    const auto first = std::find_if(resources.begin(), resources.end(),
                                    [](const auto& r) { return r.first.Type == TResId(RtGroupIcon); });
    if (first != resources.end()) {
        group = first->first;
        const std::vector<uint8_t>& g = first->second;
        for (size_t i = 0; g.size() >= DirSize && i < Get16(g, 4) && DirSize + (i + 1) * GroupEntrySize <= g.size(); ++i)
            freed.insert(Get16(g, DirSize + i * GroupEntrySize + 12));
        resources.erase(first);
    }
    std::set<uint32_t> used;
    for (auto it = resources.begin(); it != resources.end();) {
        const bool icon = it->first.Type == TResId(RtIcon) && it->first.Name.index() == 0;
        const uint32_t id = icon ? std::get<0>(it->first.Name) : 0;
        if (icon && freed.count(id)) {
            it = resources.erase(it);
            continue;
        }
        if (icon)
            used.insert(id);
        ++it;
    }
    std::vector<uint8_t> dir;
    Add16(dir, 0);
    Add16(dir, 1);
    Add16(dir, static_cast<uint32_t>(images.size()));
    uint16_t id = 1;
    for (const TIconImage& image : images) {
        while (used.count(id))
            ++id;
        used.insert(id);
        resources[{RtIcon, id, group.Language}] = image.Data;
        dir.push_back(image.Width);
        dir.push_back(image.Height);
        dir.push_back(image.Colors);
        dir.push_back(0);
        Add16(dir, image.Planes);
        Add16(dir, image.BitCount);
        const auto size = static_cast<uint32_t>(image.Data.size());
        Add16(dir, size & 0xFFFF);
        Add16(dir, size >> 16);
        Add16(dir, id);
    }
    resources[group] = std::move(dir);
}

} // namespace vs
