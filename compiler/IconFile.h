// An icon file (.ico) for the setup program: checked, then turned into the resources a program
// carries (one RT_ICON per image and the RT_GROUP_ICON that lists them).
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "compiler/PeResources.h"

namespace vs {

struct TIconImage {
    uint8_t Width = 0, Height = 0, Colors = 0; // 0 stands for 256 pixels
    uint16_t Planes = 0, BitCount = 0;
    std::vector<uint8_t> Data; // a bitmap without file header, or a PNG
};

// The images of an icon file; EProjectError saying what is wrong when the file is no valid icon
// or has no 32x32 image.
std::vector<TIconImage> ReadIconFile(const std::filesystem::path& file);

// Replaces the program's first icon group (the one Explorer shows and the program loads as
// icon 1) by the given images; a program without icons gets group 1.
void ReplaceMainIcon(TResources& resources, const std::vector<TIconImage>& images);

} // namespace vs
