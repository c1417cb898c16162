// The names `vsc inspect` prints: option bits and message numbers, spelled as the records and the
// message list of the setup data name them in code (hoUninstallable, foSharedFile, msgButtonNext).
#pragma once
#include <cstdint>
#include <span>

#include "system/MsgIDs.h"
#include "setupdata/Struct.h"

namespace vs {

struct TNamedOption {
    uint32_t Value; // the bit number
    const char* Name;
};

// The names of an option set's bits, indexed by bit number.
std::span<const TNamedOption> OptionNames(TSetupHeaderOption);
std::span<const TNamedOption> OptionNames(TSetupTypeOption);
std::span<const TNamedOption> OptionNames(TComponentOption);
std::span<const TNamedOption> OptionNames(TTaskOption);
std::span<const TNamedOption> OptionNames(TDirOption);
std::span<const TNamedOption> OptionNames(TFileOption);
std::span<const TNamedOption> OptionNames(TFileLocationFlag);
std::span<const TNamedOption> OptionNames(TIconOption);
std::span<const TNamedOption> OptionNames(TIniOption);
std::span<const TNamedOption> OptionNames(TRegistryOption);
std::span<const TNamedOption> OptionNames(TRunOption);

// The name of a message number; none beyond the last message.
const char* MessageName(uint32_t id);

} // namespace vs
