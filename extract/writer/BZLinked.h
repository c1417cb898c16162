// Binds the bzip2 decompressor to the bzip2 library linked into the program (natively Debian's
// libbz2, on Windows the static build of the same sources): for tools and tests, which do not
// load the library a setup carries.
#pragma once

namespace vs {

void BZInitLinkedDecompressFunctions();

} // namespace vs
