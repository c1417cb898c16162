/*
 * Splits a byte stream over numbered slice files of limited size, or appends it to one file that
 * is already open. Write fills the current slice and calls OpenNextSlice once Room reports nothing
 * left, and that closes the old slice first. A slice's length goes into its header only in
 * CloseSlice, so the last file is incomplete until Finish has run. A non-null DataArea selects the
 * single-file mode, where Slice stays null and Finish therefore does nothing.
 */
#include "extract/writer/SliceWriter.h"

#include <algorithm>
#include <filesystem>

#include "extract/SliceNames.h"
#include "system/Exceptions.h"

namespace vs {

namespace {
constexpr uint32_t kMaxOffset = 0x7FFFFFFF;
} // namespace

TSliceWriter::TSliceWriter(TSliceWriterOptions options) : Options(std::move(options)) {
    if (Options.SlicesPerDisk < 1) throw Exception("Slices per disk must be at least 1");
    // The minimum lets a fresh slice hold its header and a whole chunk signature, which one
    // Reserve call relies on.
    if (Options.SliceSize < kSliceHeaderSize + sizeof(kChunkSignature) || Options.SliceSize > kMaxOffset)
        throw Exception("Slice size out of range: " + std::to_string(Options.SliceSize));
}

TSliceWriter::TSliceWriter(TFile& dataArea) : DataArea(&dataArea), DataAreaBase(dataArea.Position()) {}

TSliceWriter::~TSliceWriter() {
    try {
        Finish();
    } catch (...) {
        // A destructor cannot report; callers who care call Finish themselves.
    }
}

uint32_t TSliceWriter::Room() const {
    if (DataArea) return kMaxOffset - static_cast<uint32_t>(CurrentOffset());
    return Slice ? Options.SliceSize - SliceFill : 0;
}

int32_t TSliceWriter::CurrentSlice() const {
    if (DataArea) return 0;
    // A full slice counts as left already: with 100-byte slices and SliceFill at 100 in slice 0
    // this gives 1, and CurrentOffset gives 12, just past the next header.
    return Slice && SliceFill < Options.SliceSize ? SliceIndex : SliceIndex + 1;
}

int32_t TSliceWriter::CurrentOffset() const {
    if (DataArea) {
        const int64_t offset = DataArea->Position() - DataAreaBase;
        if (offset > kMaxOffset) throw Exception("The data area is larger than 2 GB");
        return static_cast<int32_t>(offset);
    }
    return Slice && SliceFill < Options.SliceSize ? static_cast<int32_t>(SliceFill) : static_cast<int32_t>(kSliceHeaderSize);
}

void TSliceWriter::Reserve(uint32_t size) {
    if (DataArea) return;
    // Opens one slice at most, so size must not exceed SliceSize less the header.
    if (Room() < size) OpenNextSlice();
}

void TSliceWriter::Write(const void* data, size_t size) {
    auto* p = static_cast<const uint8_t*>(data);
    if (DataArea) {
        // Checked before the first byte goes out, so a refused write leaves the file as it was.
        if (static_cast<uint64_t>(CurrentOffset()) + size > kMaxOffset) throw Exception("The data area is larger than 2 GB");
        while (size > 0) {
            const auto n = static_cast<uint32_t>(std::min<size_t>(size, 1u << 30));
            DataArea->WriteBuffer(p, n);
            p += n;
            size -= n;
        }
        return;
    }
    while (size > 0) {
        if (Room() == 0) OpenNextSlice();
        const auto n = static_cast<uint32_t>(std::min<size_t>(size, Room()));
        Slice->WriteBuffer(p, n);
        SliceFill += n;
        p += n;
        size -= n;
    }
}

void TSliceWriter::OpenNextSlice() {
    CloseSlice();
    ++SliceIndex;
    std::string dir = Options.OutputDir;
    if (Options.DiskFolders) {
        dir += "/DISK" + std::to_string(SliceDisk(SliceIndex, Options.SlicesPerDisk));
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) throw Exception("Cannot create directory " + dir + ": " + ec.message());
    }
    const std::string name = dir + "/" + SliceFileName(Options.BaseName, SliceIndex, Options.SlicesPerDisk);
    Slice = OpenFile(name, TFileMode::CreateAlways);
    Names.push_back(name);
    uint8_t header[kSliceHeaderSize] = {};
    std::copy(std::begin(kSliceSignature), std::end(kSliceSignature), header);
    Slice->WriteBuffer(header, kSliceHeaderSize); // the size is filled in when the slice closes
    SliceFill = kSliceHeaderSize;
}

void TSliceWriter::CloseSlice() {
    if (!Slice) return;
    // Lowest byte first: a fill of 0x00012345 is stored as 45 23 01 00.
    const uint8_t size[4] = {static_cast<uint8_t>(SliceFill), static_cast<uint8_t>(SliceFill >> 8),
                             static_cast<uint8_t>(SliceFill >> 16), static_cast<uint8_t>(SliceFill >> 24)};
    // Slice is null from here on even if a write below throws, so the destructor's Finish does not
    // try again.
    std::unique_ptr<TFile> slice = std::move(Slice);
    slice->Seek(8);
    slice->WriteBuffer(size, sizeof(size));
}

void TSliceWriter::Finish() { CloseSlice(); }

} // namespace vs
