// A setup file whose setup data does not start at its first byte (a single-file setup, where a
// loader comes first): the file seen from that position on, as the loader's SetupDataOffset has it.
#pragma once
#include <algorithm>
#include <cstdint>

#include "system/Exceptions.h"
#include "system/File.h"

namespace vs {

class TFileWindow : public TFile {
public:
    TFileWindow(TFile& file, int64_t offset) : File(file), Offset(offset) { File.Seek(Offset); }
    int64_t Size() override { return std::max<int64_t>(File.Size() - Offset, 0); }
    int64_t Position() override { return File.Position() - Offset; }
    void Seek(int64_t position) override
    {
        if (position < 0)
            RaiseIOError(ioerr::NegativeSeek);
        File.Seek(position + Offset);
    }
    uint32_t Read(void* buffer, uint32_t count) override { return File.Read(buffer, count); }
    void WriteBuffer(const void* buffer, uint32_t count) override { File.WriteBuffer(buffer, count); }
    void Truncate() override { File.Truncate(); }

private:
    TFile& File;
    int64_t Offset;
};

} // namespace vs
