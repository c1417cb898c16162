// Which compression method the chunks use. zlib and bzip2 are told apart by the header's bzip2
// option; the option set is full (a further option would change every setup's bytes), so an LZMA
// setup names its method in the header's reserved string, which all other setups leave empty.
#pragma once
#include "setupdata/Struct.h"

namespace vs {

inline constexpr const char* kLzmaMethodName = "lzma";

inline bool HeaderUsesLzma(const TSetupHeader& h) { return h.ReservedString == kLzmaMethodName; }

// The setup data carries a decompression library (bzip2's or liblzma's) after the wizard images.
inline bool HeaderCarriesLibrary(const TSetupHeader& h) {
    return h.Options.Contains(hoBzipUsed) || HeaderUsesLzma(h);
}

} // namespace vs
