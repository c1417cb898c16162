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

// A "{code:Name}" of the text: the offset of its "{" and the function's name.
struct TCodeConstant {
    size_t Offset;
    std::string Function;
};

// Custom names the field offers besides the shared ones (a registry value's "olddata"). The
// script functions that "{code:...}" constants call go to Code when given.
std::vector<TConstantMistake> CheckConstants(std::string_view text, const std::vector<std::string_view>& custom = {},
                                             std::vector<TCodeConstant>* code = nullptr);

} // namespace vs
