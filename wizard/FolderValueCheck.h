// The checks a destination folder or a Start Menu group must pass, typed on its page or given
// on the command line (/DIR=, /GROUP=): the same text is refused the same way either way.
#pragma once
#include <optional>
#include <string>

#include "setupdata/Struct.h"

namespace vs::wizard {

// Normalises Dir as the folder page does (trimmed, doubled backslashes reduced, no trailing
// backslash unless a root) and checks it: a full path with a drive letter or a network share the
// options allow, no root without hoAllowRootDirectory, none of the characters names may not
// hold, no "." or ".." step, not too long for Windows, on a drive that exists. The message to
// refuse it with, or nothing when it is accepted.
std::optional<std::string> CheckDirValue(std::string& dir, const TSetupHeader& header);

// Normalises Group as the group page does and checks it; the message to refuse it with.
std::optional<std::string> CheckGroupValue(std::string& group);

} // namespace vs::wizard
