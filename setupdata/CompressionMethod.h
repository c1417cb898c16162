// Which compression method the chunks use. The header's bzip2 option says that the chunks are
// read by the library the setup data carries; the option set is full (a further option would
// change every setup's bytes), so an LZMA setup sets the same option and tags the library it
// carries: its stream is kLzmaLibraryTag followed by the LZMA library's image.
#pragma once
#include <string>
#include <string_view>

namespace vs {

inline constexpr std::string_view kLzmaLibraryTag{"VSLZMA\x1A\0", 8};

inline bool CarriedLibraryIsLzma(const std::string& image) {
    return image.size() >= kLzmaLibraryTag.size() && std::string_view(image).substr(0, kLzmaLibraryTag.size()) == kLzmaLibraryTag;
}

} // namespace vs
