// The names of the constants setup expands ("{app}", "{reg:...}"), in one table that the runtime
// accepts names from and the compiler checks projects against, so the two cannot drift apart.
#pragma once
#include <string_view>
#include <vector>

namespace vs {

// The names that stand alone: "app", "win", "userdesktop", ... (and "\" for a backslash).
const std::vector<std::string_view>& PlainConstantNames();
// The constants that take an argument, by their beginning: "%", "reg:", "ini:", "param:",
// "code:", "drive:".
const std::vector<std::string_view>& ConstantPrefixes();
// A plain name, or one that begins with a prefix.
bool IsConstantName(std::string_view name);

} // namespace vs
