// The filter text of the script's open-file dialog.
#pragma once
#include <string>

#include "system/PathFunc.h"

namespace vs::script {

// "Text files|*.txt|All files|*.*" in the form the system's dialog reads: every bar a null, two
// nulls at the end. Only a bar that starts a character counts: in a double-byte code page a trail
// byte may have the bar's value.
std::string DialogFilterText(const std::string& filter, const TLeadBytes& leadBytes);

} // namespace vs::script
