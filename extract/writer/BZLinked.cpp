/*
 * Points the decompressor's three function pointers at the linked bzip2 library through small
 * adapters. They give the library's functions the VS_BZAPI calling convention and pass the stream
 * on by a cast, so BZInitLinkedDecompressFunctions has to run before the pointers are used for
 * this library.
 */
#include "extract/writer/BZLinked.h"

#include <bzlib.h>

#include <cstddef>

#include "extract/BZDecompressor.h"

namespace vs {
namespace {

// The cast in Native relies on both structures having the same layout; a mismatch stops the build
// here.
static_assert(sizeof(TBZStream) == sizeof(bz_stream));
static_assert(offsetof(TBZStream, avail_in) == offsetof(bz_stream, avail_in));
static_assert(offsetof(TBZStream, next_out) == offsetof(bz_stream, next_out));
static_assert(offsetof(TBZStream, state) == offsetof(bz_stream, state));
static_assert(offsetof(TBZStream, opaque) == offsetof(bz_stream, opaque));

bz_stream* Native(TBZStream* s) { return reinterpret_cast<bz_stream*>(s); }

int VS_BZAPI LinkedInit(TBZStream* s, int verbosity, int smallMode) {
    return ::BZ2_bzDecompressInit(Native(s), verbosity, smallMode);
}
int VS_BZAPI LinkedDecompress(TBZStream* s) { return ::BZ2_bzDecompress(Native(s)); }
int VS_BZAPI LinkedEnd(TBZStream* s) { return ::BZ2_bzDecompressEnd(Native(s)); }

} // namespace

void BZInitLinkedDecompressFunctions() {
    vs::BZ2_bzDecompressInit = LinkedInit;
    vs::BZ2_bzDecompress = LinkedDecompress;
    vs::BZ2_bzDecompressEnd = LinkedEnd;
}

} // namespace vs
