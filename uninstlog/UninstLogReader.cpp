// Reading a log file back (the uninstaller's side) and checking whether a log file belongs to an
// application. The reader trusts nothing in the file: every length is checked against what the
// file can still hold before anything is allocated for it.
#include <algorithm>
#include <cstring>
#include <string>

#include "system/CRC32.h"
#include "uninstlog/UninstLog.h"
#include "uninstlog/UninstLogError.h"
#include "uninstlog/UninstLogFormat.h"
#include "uninstlog/UninstLogStrings.h"

namespace vs {

namespace {

[[noreturn]] void Damaged(const std::string& Detail) {
    throw EUninstallLogError("The uninstall log is damaged: " + Detail);
}

std::string Str(int64_t V) { return std::to_string(V); }

// The do loop gives zero a digit, and a single digit is padded: 5 becomes "0x05", 0x82 becomes
// "0x82".
std::string Hex(unsigned V) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), digits[V & 15]);
        V >>= 4;
    } while (V != 0);
    return "0x" + std::string(s.size() < 2 ? 1 : 0, '0') + s;
}

// Delivers the record stream from the blocks between the header and RecordsEnd, checking each
// block's size and CRC as it is reached.
class TLogBlockReader {
public:
    // FilePos starts at the same offset as this seek and must keep matching the file's real
    // position.
    TLogBlockReader(TFile& F, uint32_t RecordsEnd) : File(F), End(RecordsEnd) { File.Seek(ulf::HeaderSize); }

    void Read(uint8_t* P, size_t Count) {
        while (Count > 0) {
            // A request may span blocks: for 10 bytes with 4 left in the buffer, it copies 4,
            // loads the next block and copies 6. A count of 0 loads nothing, which keeps AtEnd
            // exact.
            if (Pos == Size) NextBlock();
            const size_t n = std::min(Count, Size - Pos);
            std::memcpy(P, Buffer + Pos, n);
            Pos += n;
            P += n;
            Count -= n;
        }
    }
    bool AtEnd() const { return Pos == Size && FilePos == End; }
    // An upper bound of the stream bytes not read yet.
    uint64_t MaxLeft() const { return (Size - Pos) + (End - FilePos); }

private:
    // Called only when the buffer is used up. FilePos stays at the block's start until every check
    // has passed, so the messages give that offset.
    void NextBlock() {
        if (FilePos == End) Damaged("a record continues past the last block, at offset " + Str(End));
        // FilePos never passes End, so this unsigned subtraction cannot wrap.
        if (End - FilePos < ulf::BlockHeaderSize)
            Damaged("the block header at offset " + Str(FilePos) + " is cut off by the records end");
        uint8_t bh[ulf::BlockHeaderSize];
        File.ReadBuffer(bh, sizeof(bh));
        const uint32_t size = GetLE32(bh), sizeNot = GetLE32(bh + 4), crc = GetLE32(bh + 8);
        // The upper limit protects Buffer from the read below, and a size of 0 would bring no
        // data. The complement must match exactly: size 0x10 needs 0xFFFFFFEF.
        if (size == 0 || size > ulf::MaxBlockSize || sizeNot != ~size)
            Damaged("the block at offset " + Str(FilePos) + " has an invalid size");
        // Subtracting is sound because the block header was just found to fit; adding size to the
        // offset could overflow 32 bits.
        if (End - FilePos - ulf::BlockHeaderSize < size)
            Damaged("the block at offset " + Str(FilePos) + " runs past the records end");
        File.ReadBuffer(Buffer, size);
        if (CRC32Of(Buffer, size) != crc) Damaged("the block at offset " + Str(FilePos) + " fails its CRC check");
        FilePos += static_cast<uint32_t>(ulf::BlockHeaderSize + size);
        Size = size;
        Pos = 0;
    }

    TFile& File;
    uint32_t End;
    uint32_t FilePos = ulf::HeaderSize;
    uint8_t Buffer[ulf::MaxBlockSize];
    size_t Size = 0, Pos = 0;
};

} // namespace

// The header is checked in full before Clear, so a bad header leaves the old contents alone.
// Damage found later, among the records, leaves the new header fields and the records read so far.
void TUninstallLog::ReadLog(TFile& F) {
    const int64_t fileSize = F.Size();
    if (fileSize < static_cast<int64_t>(ulf::HeaderSize))
        throw EUninstallLogError("The uninstall log is truncated: the file is too short to hold its header");
    TLogHeaderBytes h{};
    F.Seek(0);
    F.ReadBuffer(h.data(), static_cast<uint32_t>(h.size()));
    // Tested before the checksum, so that a foreign file is reported as not being a log rather
    // than as damaged.
    if (!LogSignatureValid(h)) throw EUninstallLogError("The file is not an uninstall log: its identifier is wrong");
    if (!LogHeaderCRCValid(h)) Damaged("its header fails the CRC check");
    const auto count = static_cast<int32_t>(GetLE32(h.data() + ulf::RecordCountOfs));
    const uint32_t end = GetLE32(h.data() + ulf::RecordsEndOfs);
    if (count < 0) Damaged("its header gives a negative record count (" + Str(count) + ")");
    if (end < ulf::HeaderSize) Damaged("its header gives a records end (" + Str(end) + ") inside the header");
    // Only a file that is too short is refused; bytes beyond the records end are not read.
    if (end > fileSize)
        throw EUninstallLogError("The uninstall log is truncated: its records should end at offset " +
                                 std::to_string(end) + ", but the file holds only " + std::to_string(fileSize) +
                                 " bytes");

    Clear();
    AppId = ReadLogText(h, ulf::AppIdOfs);
    AppName = ReadLogText(h, ulf::AppNameOfs);
    LogVersion = static_cast<int32_t>(GetLE32(h.data() + ulf::LogVersionOfs));
    LogFlags = h[ulf::LogFlagsOfs];

    TLogBlockReader blocks(F, end);
    std::vector<uint8_t> data;
    for (int32_t i = 0; i < count; ++i) {
        if (blocks.AtEnd()) Damaged("its header promises " + Str(count) + " records, the blocks hold only " + Str(i));
        uint8_t rh[ulf::RecordHeaderSize];
        blocks.Read(rh, sizeof(rh));
        const auto type = static_cast<uint16_t>(rh[0] | rh[1] << 8);
        const uint32_t extra = GetLE32(rh + 2), length = GetLE32(rh + 6);
        // MaxLeft also counts the headers of blocks still to come, so it is a loose limit, yet it
        // keeps the resize below within the file's size. A length that passes can still run out of
        // blocks in Read.
        if (length > blocks.MaxLeft())
            Damaged("record " + Str(i + 1) + " claims " + Str(length) + " data bytes, more than the log holds");
        data.resize(length);
        blocks.Read(data.data(), length);
        // Checked on reading, so a malformed list is found before any record is undone.
        if (RecordHoldsStringList(type) && !IsWellFormedStringList(data))
            Damaged("record " + Str(i + 1) + " (type " + Hex(type) + ") holds a malformed string list");
        AppendRaw(type, extra, data.data(), data.size());
    }
    // The count and the blocks must agree both ways. With count 0 and a records end of 448 the
    // loop is skipped and AtEnd is already true: an empty log is valid.
    if (!blocks.AtEnd()) Damaged("bytes follow the last of its " + Str(count) + " records");
}

void TUninstallLog::ReadLogFile(const std::string& Filename) {
    auto f = OpenFile(Filename, TFileMode::OpenRead);
    try {
        ReadLog(*f);
    } catch (const EUninstallLogError& e) {
        // Adds the file name to log errors only; other exceptions, such as those from opening the
        // file, pass through unchanged.
        throw EUninstallLogError(Filename + ": " + e.Message);
    }
}

// Judges the header alone, so a log with damaged records can still match. Ids compare
// case-sensitively on their first 127 characters: two that differ only after that count as equal.
bool TUninstallLog::LogMatchesApp(TFile& F, const std::string& AppId) {
    try {
        if (F.Size() < static_cast<int64_t>(ulf::HeaderSize)) return false;
        TLogHeaderBytes h{};
        F.Seek(0);
        F.ReadBuffer(h.data(), static_cast<uint32_t>(h.size()));
        // The stored id is cut to what the field holds, so the application's id is, too.
        return LogHeaderCRCValid(h) && LogSignatureValid(h) && ReadLogText(h, ulf::AppIdOfs) == StoredLogText(AppId);
    } catch (...) {
        return false;
    }
}

// A file that cannot be opened, a missing one included, gives false like a foreign one.
bool TUninstallLog::LogMatchesApp(const std::string& Filename, const std::string& AppId) {
    try {
        auto f = OpenFile(Filename, TFileMode::OpenRead);
        return LogMatchesApp(*f, AppId);
    } catch (...) {
        return false;
    }
}

} // namespace vs
