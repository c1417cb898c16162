// The text the script gets for the wizard's selected components and tasks: comma text as the
// uninstall registration writes it, cut to what a script's buffer of 4096 characters holds.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace vs::script {

inline constexpr size_t kMaxSelectionText = 4096;

// The items as comma text (an item with a character up to a blank, a double quote or a comma is
// quoted, its quotes doubled; one empty item is ""); an item that would make the text longer
// than MaxLength is left off together with all that follow.
std::string SelectionCommaText(const std::vector<std::string>& items, size_t maxLength = kMaxSelectionText);

} // namespace vs::script
