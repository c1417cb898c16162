// Writing the log file, anew or appended to an existing log.
#include <algorithm>
#include <cstring>
#include <limits>

#include "system/CRC32.h"
#include "uninstlog/UninstLog.h"
#include "uninstlog/UninstLogError.h"
#include "uninstlog/UninstLogFormat.h"

namespace vs {

namespace {

// Cuts the record stream into blocks: every block but the last of one series holds exactly
// MaxBlockSize bytes. Header and data go out in one write per block.
class TLogBlockWriter {
public:
    explicit TLogBlockWriter(TFile& F) : File(F) {}

    void Write(const uint8_t* P, size_t Count) {
        while (Count > 0) {
            const size_t n = std::min(Count, ulf::MaxBlockSize - Used);
            std::memcpy(Buffer + ulf::BlockHeaderSize + Used, P, n);
            Used += n;
            P += n;
            Count -= n;
            if (Used == ulf::MaxBlockSize) Flush();
        }
    }

    void Flush() {
        if (Used == 0) return;
        const auto size = static_cast<uint32_t>(Used);
        PutLE32(Buffer, size);
        PutLE32(Buffer + 4, ~size);
        PutLE32(Buffer + 8, CRC32Of(Buffer + ulf::BlockHeaderSize, Used));
        File.WriteBuffer(Buffer, static_cast<uint32_t>(ulf::BlockHeaderSize + Used));
        Used = 0;
    }

private:
    TFile& File;
    uint8_t Buffer[ulf::BlockHeaderSize + ulf::MaxBlockSize];
    size_t Used = 0;
};

// The header of the log being appended to. Only a log that is intact is extended: records
// written after a RecordsEnd outside the file would be lost or overwrite the header.
TLogHeaderBytes ReadHeaderForAppend(TFile& F) {
    TLogHeaderBytes h{};
    const int64_t size = F.Size();
    if (size < static_cast<int64_t>(ulf::HeaderSize))
        throw EUninstallLogError("Cannot append to the uninstall log: the file is too short to hold its header");
    F.Seek(0);
    F.ReadBuffer(h.data(), static_cast<uint32_t>(h.size()));
    if (!LogSignatureValid(h))
        throw EUninstallLogError("Cannot append to the uninstall log: the file does not begin with its identifier");
    if (!LogHeaderCRCValid(h))
        throw EUninstallLogError("Cannot append to the uninstall log: its header fails the CRC check");
    const uint32_t end = GetLE32(h.data() + ulf::RecordsEndOfs);
    if (end < ulf::HeaderSize || end > size)
        throw EUninstallLogError("Cannot append to the uninstall log: its records end lies outside the file");
    if (static_cast<int32_t>(GetLE32(h.data() + ulf::RecordCountOfs)) < 0)
        throw EUninstallLogError("Cannot append to the uninstall log: its record count is negative");
    return h;
}

} // namespace

void TUninstallLog::WriteLog(TFile& F, bool AppendMode, bool UpdateAppName) {
    TLogHeaderBytes h{};
    if (AppendMode) {
        h = ReadHeaderForAppend(F);
        F.Seek(GetLE32(h.data() + ulf::RecordsEndOfs));
    } else {
        F.Seek(0);
        F.Truncate();
        F.WriteBuffer(h.data(), static_cast<uint32_t>(h.size()));
    }

    int64_t count = static_cast<int32_t>(GetLE32(h.data() + ulf::RecordCountOfs));
    if (count + static_cast<int64_t>(Recs.size()) > std::numeric_limits<int32_t>::max())
        throw EUninstallLogError("The uninstall log would hold too many records");
    TLogBlockWriter blocks(F);
    for (const TUninstallRec& rec : Recs) {
        if (rec.Data.size() > std::numeric_limits<uint32_t>::max())
            throw EUninstallLogError("An uninstall log record is too long");
        uint8_t rh[ulf::RecordHeaderSize];
        rh[0] = static_cast<uint8_t>(rec.RecordType);
        rh[1] = static_cast<uint8_t>(rec.RecordType >> 8);
        PutLE32(rh + 2, rec.Extra);
        PutLE32(rh + 6, static_cast<uint32_t>(rec.Data.size()));
        blocks.Write(rh, sizeof(rh));
        blocks.Write(rec.Data.data(), rec.Data.size());
        ++count;
    }
    blocks.Flush();

    const int64_t end = F.Position();
    if (end > std::numeric_limits<uint32_t>::max()) throw EUninstallLogError("The uninstall log file would be too large");
    // An appended log may have held bytes beyond its old end; they belong to no record.
    F.Truncate();

    SetLogSignature(h);
    WriteLogText(h, ulf::AppIdOfs, AppId);
    if (!AppendMode || UpdateAppName) WriteLogText(h, ulf::AppNameOfs, AppName);
    const auto oldVersion = static_cast<int32_t>(GetLE32(h.data() + ulf::LogVersionOfs));
    PutLE32(h.data() + ulf::LogVersionOfs, static_cast<uint32_t>(std::max(oldVersion, LogVersion)));
    PutLE32(h.data() + ulf::RecordCountOfs, static_cast<uint32_t>(count));
    PutLE32(h.data() + ulf::RecordsEndOfs, static_cast<uint32_t>(end));
    h[ulf::LogFlagsOfs] |= LogFlags;
    UpdateLogHeaderCRC(h);
    F.Seek(0);
    F.WriteBuffer(h.data(), static_cast<uint32_t>(h.size()));
}

void TUninstallLog::WriteLogFile(const std::string& Filename, bool AppendMode, bool UpdateAppName) {
    auto f = OpenFile(Filename, AppendMode ? TFileMode::OpenReadWrite : TFileMode::CreateAlways);
    WriteLog(*f, AppendMode, UpdateAppName);
}

} // namespace vs
