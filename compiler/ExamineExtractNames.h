// Where `vsc inspect --extract` puts each file: at its destination name, constants left as they
// are, below the chosen folder. Setup data may come from anyone, so a name that would land
// outside that folder, or that Windows could not create, is refused rather than mended.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "system/Exceptions.h"
#include "system/PathFunc.h"

namespace vs {

// A destination name that cannot be placed inside the output folder.
class EUnsafeDestName : public Exception {
public:
    using Exception::Exception;
};

// The steps (folders, then the file's name) of a destination name, in UTF-8, relative to the
// output folder. "\" and "/" separate them outside constants; empty and "." steps drop out.
// Inside a constant ("{code:Dir|{pf}\X}") nothing separates, and the characters a file name
// cannot hold become "_". Raises EUnsafeDestName for "..", a leading separator, a drive or
// stream colon, characters Windows refuses in names, device names and unclosed constants, and
// EConvertError when the name is not valid in the setup's code page.
std::vector<std::string> DestNameSteps(const std::string& destName, const TLeadBytes& leadBytes, uint32_t codePage);

// Gives every destination its place. Windows ignores case in names, so two names that differ
// only in case are one place, spelled as the first of them was.
class TExtractTargets {
public:
    struct TTarget {
        std::vector<std::string> Steps; // as they are to be created
        bool Replaces = false;          // an earlier file went to the same place
    };
    TTarget Add(const std::vector<std::string>& steps);

private:
    std::map<std::string, std::string> Spelling; // folded path -> the step spelled as first seen
    std::set<std::string> Files;                 // folded paths of the files placed so far
};

} // namespace vs
