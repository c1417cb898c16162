#include "compiler/SingleFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "compiler/Diagnostics.h"
#include "compiler/TableReader.h"
#include "system/CRC32.h"

namespace vs {

namespace fs = std::filesystem;
using loader::TLoaderInfo;

namespace {

// The loader's image is tens of kilobytes; its block lies within it.
constexpr size_t MaxLoaderScan = 1 << 20;

// An empty file gives an empty vector. A file that cannot be opened leaves the stream failed
// without end of file, which is the case that throws.
std::vector<uint8_t> ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        throw EInOutError(ioerr::ReadFault, "cannot read \"" + PathToUtf8(p) + "\"");
    return bytes;
}

// Writes the low byte first whatever the machine's byte order: 0x01020304 is stored as 04 03 02
// 01.
void Put32(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Get32(const uint8_t* at)
{
    // The top byte is widened to unsigned before the shift, since a value of 0x80 or more would
    // otherwise reach the sign bit of int.
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// The block's fields in file order, from Version to InfoCRC.
void Encode(const TLoaderInfo& info, uint8_t* block)
{
    // The signature fills bytes 0 to 15 and the eight fields follow at four bytes each, so Version
    // is at 16 and InfoCRC at 44. The field order here must stay the same as in Decode.
    std::copy(std::begin(loader::LoaderInfoSignature), std::end(loader::LoaderInfoSignature), block);
    const uint32_t fields[] = {info.Version,         info.SetupProgramOffset, info.SetupProgramSize,
                               info.SetupProgramCRC, info.SetupDataOffset,    info.FileDataOffset,
                               info.TotalSize,       info.InfoCRC};
    for (size_t i = 0; i < std::size(fields); ++i)
        Put32(block + 16 + 4 * i, fields[i]);
}

TLoaderInfo Decode(const uint8_t* block)
{
    TLoaderInfo info{};
    std::copy(block, block + 16, info.Signature);
    uint32_t* fields[] = {&info.Version,         &info.SetupProgramOffset, &info.SetupProgramSize,
                          &info.SetupProgramCRC, &info.SetupDataOffset,    &info.FileDataOffset,
                          &info.TotalSize,       &info.InfoCRC};
    for (size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = Get32(block + 16 + 4 * i);
    return info;
}

// Works on the encoded bytes after the signature, not on the struct, so writer and reader compare
// the same bytes.
uint32_t InfoCRC(const uint8_t* block)
{
    return CRC32Of(block + 16, loader::InfoCRCLength);
}

void Append(std::ofstream& out, const fs::path& from, uint64_t expected)
{
    std::ifstream in(from, std::ios::binary);
    // Inserting an empty buffer would mark the output failed: a setup without files has no file data.
    if (expected > 0) out << in.rdbuf();
    if (!in || static_cast<uint64_t>(fs::file_size(from)) != expected)
        throw EInOutError(ioerr::ReadFault, "cannot read \"" + PathToUtf8(from) + "\"");
}

} // namespace

TLoaderInfo WriteSingleFile(const TSingleFileParts& parts, const fs::path& dest)
{
    std::vector<uint8_t> image = ReadAll(parts.Loader);
    const int64_t at = loader::FindLoaderInfo(image.data(), std::min(image.size(), MaxLoaderScan));
    // The loader must already contain a block of the current version, which is filled in at the
    // place where it was found. This is checked before dest is opened, so a wrong loader leaves an
    // existing dest untouched.
    if (at < 0 || Decode(image.data() + at).Version != loader::LoaderInfoVersion)
        throw EProjectError("\"" + PathToUtf8(parts.Loader) + "\" is not a loader program of this compiler");
    const std::vector<uint8_t> program = ReadAll(parts.SetupProgram);
    const uint64_t fileData = fs::file_size(parts.FileData);
    const uint64_t total = image.size() + program.size() + parts.SetupData.size() + fileData;
    // The sum is made in 64 bits and checked before the casts to 32 bits below, which would
    // otherwise cut it silently.
    if (total > loader::MaxSingleFileSize)
        throw EProjectError("a single-file setup holds at most 2 GB; this one would take " + std::to_string(total) +
                            " bytes (leave out single_file to use data slices)");

    TLoaderInfo info{};
    info.Version = loader::LoaderInfoVersion;
    // Each part starts where the one before it ends. With a loader of 40000 bytes, a program of
    // 1000000 and setup data of 5000, the offsets are 40000, 1040000 and 1045000.
    info.SetupProgramOffset = static_cast<uint32_t>(image.size());
    info.SetupProgramSize = static_cast<uint32_t>(program.size());
    info.SetupProgramCRC = CRC32Of(program.data(), program.size());
    info.SetupDataOffset = info.SetupProgramOffset + info.SetupProgramSize;
    info.FileDataOffset = info.SetupDataOffset + static_cast<uint32_t>(parts.SetupData.size());
    info.TotalSize = static_cast<uint32_t>(total);
    uint8_t* block = image.data() + at;
    // The block is encoded twice: first to lay out the bytes the checksum is taken from, then
    // again to store the checksum itself.
    Encode(info, block);
    info.InfoCRC = InfoCRC(block);
    Encode(info, block);

    std::ofstream out(dest, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
    out.write(reinterpret_cast<const char*>(parts.SetupData.data()), static_cast<std::streamsize>(parts.SetupData.size()));
    Append(out, parts.FileData, fileData);
    // Closing flushes the remaining bytes, so the test has to come afterwards to notice a failed
    // last write.
    out.close();
    if (!out)
        throw EInOutError(ioerr::WriteFault, "cannot write \"" + PathToUtf8(dest) + "\"");
    return info;
}

// Reads at most the first MaxLoaderScan bytes and leaves the file position changed. Anything that
// does not qualify gives an empty result, not an exception.
std::optional<TLoaderInfo> ReadSingleFileInfo(TFile& file)
{
    const int64_t size = file.Size();
    std::vector<uint8_t> head(static_cast<size_t>(std::min<int64_t>(size, MaxLoaderScan)));
    file.Seek(0);
    file.ReadBuffer(head.data(), head.size());
    // Executables start with "MZ"; other files are turned away before the search. The length is
    // tested first because the file may be empty.
    if (head.size() < 2 || head[0] != 'M' || head[1] != 'Z')
        return std::nullopt;
    const int64_t at = loader::FindLoaderInfo(head.data(), head.size());
    if (at < 0)
        return std::nullopt;
    const TLoaderInfo info = Decode(head.data() + at);
    // A written file has the loader's size as SetupProgramOffset, so zero marks a block that was
    // not filled in.
    if (info.Version != loader::LoaderInfoVersion || info.SetupProgramOffset == 0 ||
        InfoCRC(head.data() + at) != info.InfoCRC)
        return std::nullopt;
    return info;
}

} // namespace vs
