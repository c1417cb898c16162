// Extracting one large chunk of mixed data to disk through the file extractor, against a bare
// loop that decompresses the same stream and writes it with the same 64 KB blocks; for bzip2
// also against "bzip2 -d" of the same stream. Printed as throughput ratios (extractor / other).
//   bench_extract [MiB]      (default 256)
#include <bzlib.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "extract/BZDecompressor.h"
#include "extract/FileExtractor.h"
#include "extract/SliceNames.h"
#include "extract/writer/BZLinked.h"
#include "extract/writer/ChunkWriter.h"
#include "extract/writer/SliceWriter.h"

namespace {

using namespace vs;
using Clock = std::chrono::steady_clock;
// The unit of the generator, of its reads and of both buffers in the bare loops. It divides a MiB
// evenly: 256 MiB are 4096 blocks.
constexpr size_t kBlock = 65536;

// Text, random bytes and runs of zeros in turn, as installation files mix them.
std::vector<uint8_t> MixedBlock(size_t index, std::mt19937& gen) {
    // Starts out as zeros, which is what the default case below returns untouched.
    std::vector<uint8_t> b(kBlock);
    // Of four blocks in a row, two are text, one is random and one is zeros.
    switch (index % 4) {
    case 0:
    case 1: {
        size_t i = 0;
        // A random start for the line numbers, so that text blocks do not simply repeat one
        // another.
        uint32_t n = static_cast<uint32_t>(gen());
        while (i < b.size()) {
            const std::string line = "entry " + std::to_string(n++ % 50021) + " = value " + std::to_string(gen() % 97) + "\n";
            // The inner check cuts the last line at the end of the block.
            for (char c : line)
                if (i < b.size()) b[i++] = static_cast<uint8_t>(c);
        }
        break;
    }
    case 2:
        for (auto& x : b) x = static_cast<uint8_t>(gen());
        break;
    default: break; // zeros
    }
    return b;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// What Build leaves for the timed functions. The bare loop and bzip2 open SlicePath directly,
// while the extractor gets Dir and the base name and works from Entry.
struct TInput {
    std::string Dir, SlicePath;
    TFileLocationEntry Entry;
};

// Writes one chunk holding one file. The calls go in the order BeginChunk, AddFile, EndChunk,
// Finish, and the slice name and the location are read only after that.
TInput Build(const std::string& dir, TChunkCompression compression, size_t mib) {
    TSliceWriterOptions o;
    o.OutputDir = dir;
    o.BaseName = "bench";
    TSliceWriter slices(o);
    TChunkWriter writer(slices, compression, compression == TChunkCompression::Zlib ? 6 : 9);
    writer.BeginChunk();
    // Seeded anew in each call, so zlib and bzip2 compress the same data.
    std::mt19937 gen(1);
    // One file, fed in blocks through a memory file so the writer streams it.
    class TGenerated : public TFile {
    public:
        TGenerated(size_t blocks, std::mt19937& gen) : Blocks(blocks), Gen(gen) {}
        int64_t Size() override { return static_cast<int64_t>(Blocks * kBlock); }
        int64_t Position() override { return static_cast<int64_t>(Done * kBlock); }
        // The blocks come from a running generator and cannot be produced again, so the source can
        // be read only once, from front to back.
        void Seek(int64_t) override {}
        uint32_t Read(void* buffer, uint32_t count) override {
            // Hands out whole blocks only. A request below 65536 bytes gets 0, just like the end
            // of the data, and a larger one still gets a single block.
            if (Done == Blocks || count < kBlock) return 0;
            auto b = MixedBlock(Done++, Gen);
            std::copy(b.begin(), b.end(), static_cast<uint8_t*>(buffer));
            return static_cast<uint32_t>(kBlock);
        }
        void WriteBuffer(const void*, uint32_t) override {}
        void Truncate() override {}
        size_t Blocks, Done = 0;
        // Refers to the generator in Build, which is declared before source and so outlives it.
        std::mt19937& Gen;
    } source(mib * 1024 * 1024 / kBlock, gen);
    writer.AddFile(source);
    writer.EndChunk();
    slices.Finish();
    return {dir, slices.FileNames().at(0), writer.Locations.at(0)};
}

double TimeExtractor(const TInput& in, TDecompressorKind kind) {
    TFileExtractorContext c;
    c.SourceDir = in.Dir;
    // Must match the BaseName that Build gave the slice writer.
    c.SliceBaseName = "bench";
    const auto start = Clock::now();
    // Built after the clock has started, so setting up the extractor counts towards its time.
    TFileExtractor x(c, kind);
    auto dest = OpenFile(in.Dir + "/out-extractor", TFileMode::CreateAlways);
    x.MoveToFile(in.Entry);
    x.ExtractFileData(in.Entry, *dest);
    // Closes the output before the clock is read; the bare loop does the same, so both pay for it.
    dest.reset();
    return Seconds(start);
}

// The same stream decompressed and written by hand: the least any extractor must do.
double TimeBareLoop(const TInput& in, TChunkCompression compression) {
    const auto start = Clock::now();
    auto src = OpenFile(in.SlicePath, TFileMode::OpenRead);
    auto dest = OpenFile(in.Dir + "/out-bare", TFileMode::CreateAlways);
    // Skips the slice header and the chunk signature, so the first byte read belongs to the
    // compressed stream.
    src->Seek(kSliceHeaderSize + sizeof(kChunkSignature));
    std::vector<uint8_t> inBuf(kBlock), outBuf(kBlock);
    if (compression == TChunkCompression::Zlib) {
        // Zeroed fields select zlib's default allocator, and avail_in of 0 makes the first pass
        // read input.
        z_stream s{};
        inflateInit(&s);
        int code = Z_OK;
        while (code != Z_STREAM_END) {
            // Refills only once the input is used up, since inflate may stop on a full output
            // buffer with input left over.
            if (s.avail_in == 0) {
                s.next_in = inBuf.data();
                s.avail_in = src->Read(inBuf.data(), kBlock);
            }
            s.next_out = outBuf.data();
            s.avail_out = kBlock;
            code = inflate(&s, Z_NO_FLUSH);
            // This also ends the loop on a truncated stream: with no input and no progress inflate
            // returns Z_BUF_ERROR.
            if (code != Z_OK && code != Z_STREAM_END) std::abort();
            // Writes only what this call produced: with avail_out at 536, that is 65536 - 536 =
            // 65000 bytes.
            dest->WriteBuffer(outBuf.data(), static_cast<uint32_t>(kBlock - s.avail_out));
        }
        inflateEnd(&s);
    } else {
        // Same scheme as the zlib branch, with the library's own types and codes.
        bz_stream s{};
        ::BZ2_bzDecompressInit(&s, 0, 0);
        int code = BZ_OK;
        while (code != BZ_STREAM_END) {
            if (s.avail_in == 0) {
                s.next_in = reinterpret_cast<char*>(inBuf.data());
                s.avail_in = src->Read(inBuf.data(), kBlock);
            }
            s.next_out = reinterpret_cast<char*>(outBuf.data());
            s.avail_out = kBlock;
            code = ::BZ2_bzDecompress(&s);
            if (code != BZ_OK && code != BZ_STREAM_END) std::abort();
            dest->WriteBuffer(outBuf.data(), static_cast<uint32_t>(kBlock - s.avail_out));
        }
        ::BZ2_bzDecompressEnd(&s);
    }
    dest.reset();
    return Seconds(start);
}

// "bzip2 -d" of the stream alone; a negative result when the program is not there.
double TimeBzip2Program(const TInput& in) {
    const std::string stream = in.Dir + "/stream.bz2";
    {
        // The program needs a file that begins with the bzip2 stream itself, so the stream is
        // copied out of the slice. The inner scope closes both files, which puts the copy in place
        // before bzip2 reads it.
        auto src = OpenFile(in.SlicePath, TFileMode::OpenRead);
        auto dst = OpenFile(stream, TFileMode::CreateAlways);
        src->Seek(kSliceHeaderSize + sizeof(kChunkSignature));
        std::vector<uint8_t> buf(kBlock);
        while (uint32_t n = src->Read(buf.data(), kBlock)) dst->WriteBuffer(buf.data(), n);
    }
    if (std::system("bzip2 --help >/dev/null 2>&1") != 0) return -1;
    // The copy and the probe stay outside the measured time; starting the shell and the program is
    // inside it.
    const auto start = Clock::now();
    const std::string cmd = "bzip2 -dc '" + stream + "' > '" + in.Dir + "/out-bzip2'";
    if (std::system(cmd.c_str()) != 0) return -1;
    return Seconds(start);
}

} // namespace

int main(int argc, char** argv) {
    const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    BZInitLinkedDecompressFunctions();
    const auto dir = std::filesystem::temp_directory_path() / ("vsextract-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    for (auto compression : {TChunkCompression::Zlib, TChunkCompression::Bzip2}) {
        const bool zlib = compression == TChunkCompression::Zlib;
        const TInput in = Build(dir.string(), compression, mib);
        const auto kind = zlib ? TDecompressorKind::Zlib : TDecompressorKind::Bzip2;
        // Best of five each, alternating, so that the page cache and other load treat both alike.
        double extractor = 1e30, bare = 1e30, program = 1e30;
        for (int round = 0; round < 5; ++round) {
            bare = std::min(bare, TimeBareLoop(in, compression));
            extractor = std::min(extractor, TimeExtractor(in, kind));
            // A failure returns -1, which then wins each later min, so the check for program > 0
            // drops the comparison.
            if (!zlib) program = std::min(program, TimeBzip2Program(in));
        }
        // The ratio is one of throughputs: bare 2.0 s against extractor 2.5 s prints 0.800, so
        // below 1 the extractor is the slower one.
        std::printf("%s: %zu MiB, chunk %llu bytes: extractor %.3f s, bare loop %.3f s, ratio %.3f\n",
                    zlib ? "zlib" : "bzip2", mib, static_cast<unsigned long long>(in.Entry.CompressedChunkSize),
                    extractor, bare, bare / extractor);
        if (!zlib && program > 0)
            std::printf("bzip2: against bzip2 -d %.3f s, ratio %.3f\n", program, program / extractor);
        // Both formats use the base name "bench", so the old slice goes before the next Build.
        std::filesystem::remove(in.SlicePath);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
