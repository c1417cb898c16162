#include "compiler/FileData.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <memory>

#include "compiler/BlockDeflate.h"
#include "compiler/TableReader.h"
#include "compiler/ThreadPool.h"
#include "extract/SliceNames.h"
#include "extract/writer/LzmaCompressor.h"
#include "system/CRC32.h"

namespace vs {

namespace {

// The unit of parallel zlib work. Large enough that the per-block costs (a fresh deflate state,
// the 32 KiB dictionary, the sync marker) stay small.
constexpr size_t BlockSize = 256 * 1024;

// A source file read from start to end; its size must still be what was listed.
class TSourceReader {
public:
    // Keeps a reference to `source`, which must outlive the reader.
    explicit TSourceReader(const TSourceFile& source) : Source(source), In(source.Path, std::ios::binary)
    {
        if (!In)
            throw EInOutError(ioerr::FileNotFound, "cannot open the source file \"" + PathToUtf8(Source.Path) + "\"");
    }
    // Reads up to size bytes; 0 at the end.
    size_t Read(uint8_t* buffer, size_t size)
    {
        // A short read at the end of the file sets the stream's fail state, which is normal here;
        // the count comes from `gcount`, and only `bad` is taken as a read error.
        In.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(size));
        const auto n = static_cast<size_t>(In.gcount());
        if (In.bad())
            throw EInOutError(ioerr::ReadFault, "cannot read the source file \"" + PathToUtf8(Source.Path) + "\"");
        Done += n;
        // A file that grew is caught once more bytes arrive than were listed, one that shrank when
        // the read returns 0 early. For a listed size of 100, both 101 bytes and an end at 90
        // throw. Callers must therefore read until 0, and must not ask for 0 bytes before the end.
        if (Done > Source.Size || (n == 0 && Done != Source.Size))
            throw EInOutError(ioerr::ReadFault, "the source file \"" + PathToUtf8(Source.Path) +
                                                    "\" changed while the setup was compiled");
        return n;
    }

private:
    const TSourceFile& Source;
    std::ifstream In;
    uint64_t Done = 0;
};

// How many LZMA streams may be compressed at once: each encoder takes about eleven times its
// dictionary, and a 32-bit compiler has 2 GiB of address space for all of them.
unsigned ParallelLzmaStreams(const TCompression& c)
{
    if (c.Method != TChunkCompression::Lzma)
        return ~0u;
    const uint64_t dictionary = c.Dictionary ? c.Dictionary : LzmaPresetDictionary(c.Level);
    const uint64_t perStream = dictionary * 23 / 2 + (8u << 20);
    const uint64_t budget = sizeof(void*) == 4 ? uint64_t{1400} << 20 : uint64_t{8} << 30;
    return static_cast<unsigned>(std::max<uint64_t>(1, budget / perStream));
}

struct TJob {
    size_t Chunk = 0;
    bool First = false, Last = false;
    std::vector<uint8_t> Dictionary, In, Out; // zlib blocks
    size_t InSize = 0;
    uint32_t Adler = 1;
    std::vector<uint32_t> Crcs;  // bzip2 and LZMA chunks, which their job reads itself
    std::vector<uint64_t> Sizes;
    std::future<void> Done;
};

class TFileDataWriter {
public:
    TFileDataWriter(const TFileList& files, const std::vector<TChunkPlan>& plan, TSliceWriter& out,
                    const TCompression& c, const TCompressProgress& progress)
        : Files(files), Plan(plan), Out(out), Compression(c), Progress(progress),
          Pool(std::min(ThreadCountFor(c.Threads), ParallelLzmaStreams(c))), MaxInFlight(Pool.Threads() * 3 + 1)
    {
    }

    std::vector<TFileLocationEntry> Run()
    {
        Locations.resize(Files.Sources.size());
        for (size_t i = 0; i < Files.Sources.size(); ++i) {
            const TSourceFile& s = Files.Sources[i];
            TFileLocationEntry& e = Locations[i];
            e.TimeStamp = s.TimeStamp;
            e.Flags.Include(lfTimeStampInUTC);
            if (s.Version) {
                e.FileVersionMS = s.Version->MS;
                e.FileVersionLS = s.Version->LS;
                e.Flags.Include(lfVersionInfoValid);
            }
        }
        for (size_t c = 0; c < Plan.size(); ++c) {
            if (Compression.Method == TChunkCompression::Zlib)
                QueueZlibChunk(c);
            else
                QueueStreamChunk(c);
        }
        while (!InFlight.empty())
            EmitFront();
        return std::move(Locations);
    }

private:
    // The files of a chunk form one continuous stream, so a block may hold the end of one file and
    // the start of the next. Offsets count uncompressed bytes: files of 100 and 50 bytes get
    // offsets 0 and 100.
    void QueueZlibChunk(size_t c)
    {
        std::vector<uint8_t> block, previous;
        bool first = true;
        uint64_t offset = 0;
        const auto submit = [&](bool last) {
            auto job = std::make_shared<TJob>();
            job->Chunk = c;
            job->First = first;
            job->Last = last;
            // The order matters: the old dictionary goes to this job before `previous` is
            // refilled, and the tail of `block` is copied before the block itself is moved away.
            // That tail lets the next block refer back to data compressed by another job.
            job->Dictionary = std::move(previous);
            if (!last) {
                const size_t keep = std::min(block.size(), DeflateWindow);
                previous.assign(block.end() - static_cast<std::ptrdiff_t>(keep), block.end());
            }
            job->In = std::move(block);
            // A moved-from vector has no specified contents, and the read loop relies on the size
            // being 0 here.
            block = {};
            first = false;
            const int level = Compression.Level;
            Submit(job, [job, level] {
                // The size is kept before `In` is released, since `Emit` needs it to combine
                // checksums and `EmitFront` to count progress.
                job->InSize = job->In.size();
                job->Adler = Adler32Of(job->In.data(), job->In.size());
                job->Out = DeflateBlock(job->In.data(), job->In.size(), job->Dictionary.data(), job->Dictionary.size(),
                                        level, job->Last);
                job->In = {};
                job->Dictionary = {};
            });
        };
        for (const int32_t s : Plan[c].Sources) {
            TFileLocationEntry& e = Locations[static_cast<size_t>(s)];
            e.OffsetInChunk = offset;
            uint32_t crc = 0xFFFFFFFFu;
            TSourceReader reader(Files.Sources[static_cast<size_t>(s)]);
            for (;;) {
                // A full block is sent off before the next read, so there is always room to read
                // into. A chunk of 600 KiB gives blocks of 256, 256 and 88 KiB; one of 512 KiB
                // gives two full blocks and an empty last one.
                if (block.size() == BlockSize)
                    submit(false);
                const size_t had = block.size();
                block.resize(BlockSize);
                const size_t n = reader.Read(block.data() + had, BlockSize - had);
                block.resize(had + n);
                if (n == 0)
                    break;
                crc = CRC32Update(crc, block.data() + had, n);
                offset += n;
                e.UncompressedSize += n;
            }
            e.CRC = crc ^ 0xFFFFFFFFu;
        }
        // Runs even when nothing is left, because the last job ends the deflate stream and makes
        // `Emit` fill in the locations.
        submit(true);
    }

    // bzip2 and LZMA: one job compresses the whole chunk as one stream.
    void QueueStreamChunk(size_t c)
    {
        auto job = std::make_shared<TJob>();
        job->Chunk = c;
        job->First = job->Last = true;
        const TCompression settings = Compression;
        const TChunkPlan& plan = Plan[c];
        const TFileList& files = Files;
        Submit(job, [job, settings, &plan, &files] {
            const TChunkSink sink = [&](const void* data, size_t size) {
                const auto* p = static_cast<const uint8_t*>(data);
                job->Out.insert(job->Out.end(), p, p + size);
            };
            auto compressor = settings.Method == TChunkCompression::Lzma
                                  ? NewLzmaChunkCompressor(settings.Level, settings.Dictionary, sink)
                                  : NewChunkCompressor(settings.Method, settings.Level, sink);
            std::vector<uint8_t> buffer(1 << 20);
            for (const int32_t s : plan.Sources) {
                TSourceReader reader(files.Sources[static_cast<size_t>(s)]);
                uint32_t crc = 0xFFFFFFFFu;
                uint64_t size = 0;
                while (const size_t n = reader.Read(buffer.data(), buffer.size())) {
                    compressor->Write(buffer.data(), n);
                    crc = CRC32Update(crc, buffer.data(), n);
                    size += n;
                }
                job->Crcs.push_back(crc ^ 0xFFFFFFFFu);
                job->Sizes.push_back(size);
                job->InSize += size;
            }
            compressor->Finish();
        });
    }

    // Limits the memory held by waiting jobs: with a limit of 13, queueing a 14th makes the caller
    // wait for the oldest and write it out first.
    void Submit(const std::shared_ptr<TJob>& job, std::function<void()> work)
    {
        job->Done = Pool.Submit(std::move(work));
        InFlight.push_back(job);
        while (InFlight.size() > MaxInFlight)
            EmitFront();
    }

    void EmitFront()
    {
        const std::shared_ptr<TJob> job = InFlight.front();
        InFlight.pop_front();
        // Waits for the work and rethrows an exception it stored, so a failed job is not written.
        job->Done.get();
        Emit(*job);
        Done += job->InSize;
        if (Progress)
            Progress(Done);
    }

    // Counts the bytes of the compressed stream. The chunk signature is written directly to `Out`
    // and so is not part of `ChunkCompressed`.
    void WriteCompressed(const std::vector<uint8_t>& bytes)
    {
        Out.Write(bytes.data(), bytes.size());
        ChunkCompressed += bytes.size();
    }

    void Emit(TJob& job)
    {
        const bool zlib = Compression.Method == TChunkCompression::Zlib;
        if (job.First) {
            // The extractor reads the signature in one piece from the chunk's first slice.
            Out.Reserve(sizeof kChunkSignature);
            // Taken after `Reserve`, which can change the position, and before the signature is
            // written, so the stored start points at the signature.
            ChunkFirstSlice = Out.CurrentSlice();
            ChunkStartOffset = Out.CurrentOffset();
            Out.Write(kChunkSignature, sizeof kChunkSignature);
            ChunkCompressed = 0;
            ChunkAdler = 1;
            if (zlib)
                WriteCompressed(ZlibStreamHeader(Compression.Level));
        }
        WriteCompressed(job.Out);
        job.Out = {};
        // Joins the block checksums as if the data had been summed in one pass, which works only
        // in stream order. The start value 1 is the Adler-32 of no data, and an empty last block
        // changes nothing.
        if (zlib)
            ChunkAdler = Adler32Combine(ChunkAdler, job.Adler, job.InSize);
        // The compressed size and the last slice are known only once the chunk's final bytes,
        // including the zlib trailer, are written.
        if (!job.Last)
            return;
        if (zlib)
            WriteCompressed(ZlibStreamTrailer(ChunkAdler));
        uint64_t offset = 0;
        const std::vector<int32_t>& sources = Plan[job.Chunk].Sources;
        for (size_t i = 0; i < sources.size(); ++i) {
            TFileLocationEntry& e = Locations[static_cast<size_t>(sources[i])];
            // Zlib chunks had these values set while they were read; for bzip2 they come from the
            // job. Sizes of 100 and 50 give offsets 0 and 100.
            if (!zlib) {
                e.OffsetInChunk = offset;
                e.UncompressedSize = job.Sizes[i];
                e.CRC = job.Crcs[i];
                offset += job.Sizes[i];
            }
            e.FirstSlice = ChunkFirstSlice;
            e.LastSlice = Out.LastWrittenSlice();
            e.StartOffset = ChunkStartOffset;
            e.CompressedChunkSize = ChunkCompressed;
        }
    }

    const TFileList& Files;
    const std::vector<TChunkPlan>& Plan;
    TSliceWriter& Out;
    TCompression Compression;
    const TCompressProgress& Progress;
    std::vector<TFileLocationEntry> Locations;
    std::deque<std::shared_ptr<TJob>> InFlight;
    TThreadPool Pool; // after InFlight: destroyed first, so no job outlives what it writes to
    size_t MaxInFlight;
    uint64_t Done = 0;
    int32_t ChunkFirstSlice = 0, ChunkStartOffset = 0;
    uint64_t ChunkCompressed = 0;
    uint32_t ChunkAdler = 1;
};

} // namespace

// Uses the listed sizes without opening the files. It equals the final progress value when the
// plan holds each source once.
uint64_t TotalSourceSize(const TFileList& files)
{
    uint64_t total = 0;
    for (const TSourceFile& s : files.Sources)
        total += s.Size;
    return total;
}

std::vector<TFileLocationEntry> WriteFileData(const TFileList& files, const std::vector<TChunkPlan>& plan,
                                              TSliceWriter& out, const TCompression& compression,
                                              const TCompressProgress& progress)
{
    // Checked before the writer is built, so a bad level starts no threads and writes nothing.
    if (compression.Level < 1 || compression.Level > 9)
        throw Exception("the compression level must be 1 to 9");
    return TFileDataWriter(files, plan, out, compression, progress).Run();
}

} // namespace vs
