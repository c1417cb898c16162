// What a registry entry writes: the value's type and bytes, worked out from the entry, the value's
// previous data (for the "olddata" constant) and the type the value has now.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "setupdata/Struct.h"

namespace vs::install {

// The registry's value types, as the system numbers them.
namespace regtype {
constexpr uint32_t Sz = 1, ExpandSz = 2, Binary = 3, DWord = 4, MultiSz = 7;
} // namespace regtype

struct TRegistryValueData {
    uint32_t Type = 0;
    std::string Bytes; // exactly what is written, terminating zeros included
};

// Whether the entry's data refers to the previous data, so that it has to be read first: string,
// expandable-string and multi-string entries whose data holds "{olddata}" (case-sensitive).
bool RegistryEntryUsesOldData(const TRegistryEntry& Entry);

// The value a string, multi-string, DWORD or binary entry writes. OldData: the value's current
// data as read for its kind (empty when missing or not read); ExistingType: the value's current
// type, when it exists (used by roPreserveStringType). Constant expansion errors raise.
TRegistryValueData RegistryValueToWrite(const TRegistryEntry& Entry, const std::string& OldData,
                                        std::optional<uint32_t> ExistingType);

} // namespace vs::install
