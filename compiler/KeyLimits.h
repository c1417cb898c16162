// The length limit of each project key's text: the limit of the setup data field the text is
// stored in (setupdata/StringLimits.h), so the compiler refuses at the key what setup would refuse.
#pragma once
#include <string_view>

#include "setupdata/StringLimits.h"

namespace vs {

// The limit for the text of key in the table section (a ProjectKeys.h section name); keys not
// listed have the general limit.
const TStringLimit& KeyStringLimit(std::string_view section, std::string_view key);

} // namespace vs
