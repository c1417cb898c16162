// Checks that a file is a Windows bitmap (.bmp) the setup can show: the wizard images are stored
// as whole bitmap files and loaded as they are.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace vs {

// Nothing when File is a bitmap file; otherwise why it is not.
std::optional<std::string> BitmapFileProblem(const std::filesystem::path& file);

} // namespace vs
