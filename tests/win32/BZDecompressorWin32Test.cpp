// The bzip2 decompressor bound to the library a setup carries: the three functions come from
// the DLL, a library that lacks one is refused, and the bound decompressor reads a real stream.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Harness.h"
#include "extract/BZDecompressor.h"
#include "extract/writer/BZLinked.h"
#include "extract/writer/ChunkCompressor.h"
#include "setupdata/ZlibErrors.h"

namespace vs {
namespace {

struct TFreeLibrary {
    void operator()(HMODULE m) const { FreeLibrary(m); }
};
using TLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, TFreeLibrary>;

TLibrary LoadBzipLibrary() { return TLibrary(LoadLibraryA((test::ProgramDir() + "..\\bin\\_vsbunzp.dll").c_str())); }

class BZDecompressorWin32 : public ::testing::Test {
protected:
    void TearDown() override { BZInitLinkedDecompressFunctions(); }
};

TEST_F(BZDecompressorWin32, BindsTheCarriedLibraryAndDecompresses) {
    TLibrary lib = LoadBzipLibrary();
    ASSERT_TRUE(lib) << "error " << GetLastError();
    ASSERT_TRUE(BZInitDecompressFunctions(static_cast<void*>(lib.get())));
    EXPECT_EQ(reinterpret_cast<void*>(vs::BZ2_bzDecompress),
              reinterpret_cast<void*>(GetProcAddress(lib.get(), "BZ2_bzDecompress")));

    std::string text;
    for (int i = 0; i < 50000; ++i) text += "line " + std::to_string(i * 7919 % 1000) + "\n";
    std::vector<char> packed;
    auto c = NewChunkCompressor(TChunkCompression::Bzip2, 9, [&](const void* p, size_t n) {
        packed.insert(packed.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
    });
    c->Write(text.data(), text.size());
    c->Finish();

    size_t pos = 0;
    TBZDecompressor d([&](void* buffer, int32_t count) {
        const size_t n = std::min(packed.size() - pos, static_cast<size_t>(count));
        std::memcpy(buffer, packed.data() + pos, n);
        pos += n;
        return static_cast<int32_t>(n);
    });
    // Twice over the same range: a stdcall mismatch would break the stack, a leak the range.
    for (int round = 0; round < 2; ++round) {
        std::string out(text.size(), '\0');
        d.DecompressInto(out.data(), static_cast<int32_t>(out.size()));
        EXPECT_EQ(out, text);
        char one;
        EXPECT_THROW(d.DecompressInto(&one, 1), EZlibDataError);
        d.Reset();
        pos = 0;
    }
}

TEST_F(BZDecompressorWin32, LibraryWithoutAFunctionIsRefused) {
    TLibrary lib = LoadBzipLibrary();
    ASSERT_TRUE(lib);
    ASSERT_TRUE(BZInitDecompressFunctions(static_cast<void*>(lib.get())));
    // The carried library with its end function hidden.
    EXPECT_FALSE(BZInitDecompressFunctions([&](const char* name) -> void* {
        if (std::strcmp(name, "BZ2_bzDecompressEnd") == 0) return nullptr;
        return reinterpret_cast<void*>(GetProcAddress(lib.get(), name));
    }));
    EXPECT_FALSE(vs::BZ2_bzDecompressInit || vs::BZ2_bzDecompress || vs::BZ2_bzDecompressEnd);

    // A library that has none of them.
    ASSERT_TRUE(BZInitDecompressFunctions(static_cast<void*>(lib.get())));
    EXPECT_FALSE(BZInitDecompressFunctions(static_cast<void*>(GetModuleHandleA("kernel32.dll"))));
    EXPECT_FALSE(vs::BZ2_bzDecompressInit || vs::BZ2_bzDecompress || vs::BZ2_bzDecompressEnd);
}

} // namespace
} // namespace vs
