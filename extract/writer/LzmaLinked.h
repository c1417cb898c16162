// Binds the LZMA decompressor to the liblzma linked into the program (natively Debian's, on
// Windows the static build of the same sources): for tools and tests, which do not load the
// library a setup carries.
#pragma once

namespace vs {

void LzmaInitLinkedDecompressFunctions();

} // namespace vs
