// What a test compares of the machine before and after a setup ran: directory trees (every file
// with its size, attributes, last-write time and the CRC of its contents; every directory with its
// attributes) and registry trees (every key, every value with its type and data).
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vs::test {

struct TSnapshotScope {
    std::vector<std::string> Dirs;                      // trees; a missing one is recorded as missing
    std::vector<std::string> Files;                     // single files, such as win.ini
    std::vector<std::pair<HKEY, std::string>> Keys;     // registry trees
};

using TMachineSnapshot = std::map<std::string, std::string>;

TMachineSnapshot TakeSnapshot(const TSnapshotScope& Scope);

// One line per item added, removed or changed; empty when both are equal.
std::string SnapshotDifferences(const TMachineSnapshot& Before, const TMachineSnapshot& After);

} // namespace vs::test
