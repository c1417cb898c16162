// The bzip2 library that setups carry: it loads, exports the three decompression functions with
// the stdcall convention, and decompresses what the same sources compress.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <bzlib.h>

#include "Harness.h"
#include "system/LibraryWin32.h"

namespace {

using InitFn = int(WINAPI*)(bz_stream*, int, int);
using DecompressFn = int(WINAPI*)(bz_stream*);

std::vector<char> Compress(const std::string& text) {
    std::vector<char> out(text.size() + text.size() / 100 + 600);
    auto size = static_cast<unsigned>(out.size());
    EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(text.data()),
                                       static_cast<unsigned>(text.size()), 9, 0, 0),
              BZ_OK);
    out.resize(size);
    return out;
}

} // namespace

TEST(BzipLibrary, LoadsAndDecompresses) {
    vs::TLibrary lib(LoadLibraryA((vs::test::ProgramDir() + "..\\bin\\_vsbunzp.dll").c_str()));
    ASSERT_TRUE(lib) << "error " << GetLastError();
    auto init = lib.Proc<InitFn>("BZ2_bzDecompressInit");
    auto decompress = lib.Proc<DecompressFn>("BZ2_bzDecompress");
    auto end = lib.Proc<DecompressFn>("BZ2_bzDecompressEnd");
    ASSERT_TRUE(init && decompress && end);
    EXPECT_FALSE(GetProcAddress(lib.Get(), "BZ2_bzDecompressInit@12")) << "names must be undecorated";

    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i * 7919 % 1000) + "\n";
    std::vector<char> packed = Compress(text);

    bz_stream strm{};
    ASSERT_EQ(init(&strm, 0, 0), BZ_OK);
    std::string out(text.size(), '\0');
    strm.next_in = packed.data();
    strm.avail_in = static_cast<unsigned>(packed.size());
    strm.next_out = out.data();
    strm.avail_out = static_cast<unsigned>(out.size());
    // A wrong calling convention would corrupt the stack here rather than fail cleanly.
    EXPECT_EQ(decompress(&strm), BZ_STREAM_END);
    EXPECT_EQ(end(&strm), BZ_OK);
    EXPECT_EQ(out, text);
}
