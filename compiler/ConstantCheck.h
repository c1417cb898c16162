// Checks a text of a field that takes constants the way setup will expand it, so that a
// misspelt "{ap}" is an error of the compiler rather than an internal error on the user's machine.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vs {

struct TConstantMistake {
    size_t Offset; // of the constant's "{" in the text
    std::string Message;
};

// Custom names the field offers besides the shared ones (a registry value's "olddata").
std::vector<TConstantMistake> CheckConstants(std::string_view text, const std::vector<std::string_view>& custom = {});

} // namespace vs
