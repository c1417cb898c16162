// The reference of bench_install: the files of a setup written the barest way, chunk by chunk
// inflated with zlib and written in 64 KiB blocks straight to their destinations (no temporary
// file, no check, no log), one slice file, files in setup data order.
//   install_reference.exe SETUPDIR DESTDIR
#include <windows.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "extract/SliceNames.h"
#include "setupdata/SetupDataReader.h"
#include "system/File.h"

using namespace vs;

namespace {

constexpr uint32_t kBlock = 65536;

void MakeDirs(const std::string& Path) {
    // The search starts at index 3 to pass a drive root such as "C:\", then each prefix that ends
    // before a backslash is made: "C:\a\b\f.txt" creates "C:\a" and "C:\a\b". The last part is the
    // file itself and is left out. A folder that already exists makes the call fail, which does no
    // harm here.
    for (size_t Pos = Path.find('\\', 3); Pos != std::string::npos; Pos = Path.find('\\', Pos + 1))
        CreateDirectoryA(Path.substr(0, Pos).c_str(), nullptr);
}

} // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong arguments, 1 for a file that does not open or data that does not
    // inflate.
    if (argc != 3) return 2;
    const std::string SetupDir = argv[1], DestDir = argv[2];
    TSetupData Data;
    {
        auto In = OpenFile(SetupDir + "\\SETUP.0", TFileMode::OpenRead);
        if (!ReadSetupDataId(*In)) return 1;
        ReadSetupData(*In, Data);
    }
    // The chunks in slice order, each with the files that start in it.
    std::map<int64_t, std::vector<const TFileEntry*>> Chunks;
    for (const TFileEntry& F : Data.Entries.Files)
        if (F.LocationEntry >= 0 && F.FileType == TFileType::UserFile)
            Chunks[Data.Entries.FileLocations[F.LocationEntry].StartOffset].push_back(&F);
    HANDLE Slice = CreateFileA((SetupDir + "\\" + Data.Header.SliceBaseName + "-1.bin").c_str(), GENERIC_READ,
                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (Slice == INVALID_HANDLE_VALUE) return 1;
    std::vector<uint8_t> In(kBlock), Out(kBlock);
    for (const auto& [Start, Files] : Chunks) {
        // All files of a chunk share its start offset, so the first one's location gives the
        // compressed size of the whole chunk.
        const TFileLocationEntry& First = Data.Entries.FileLocations[Files.front()->LocationEntry];
        SetFilePointer(Slice, static_cast<LONG>(Start + sizeof kChunkSignature), nullptr, FILE_BEGIN);
        uint64_t CompressedLeft = First.CompressedChunkSize;
        // One inflate stream runs through all files of the chunk. Zeroing it selects zlib's own
        // allocator and sets avail_in to 0, which makes the first pass below read from the slice.
        z_stream Z{};
        inflateInit(&Z);
        for (const TFileEntry* F : Files) {
            const TFileLocationEntry& L = Data.Entries.FileLocations[F->LocationEntry];
            // Drops the five characters of "{app}" and keeps the backslash behind them, so
            // "{app}\bin\x.dll" appends "\bin\x.dll" to DestDir.
            std::string Dest = DestDir + F->DestName.substr(5); // "{app}" replaced
            MakeDirs(Dest);
            HANDLE H = CreateFileA(Dest.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (H == INVALID_HANDLE_VALUE) return 1;
            uint64_t Left = L.UncompressedSize;
            while (Left > 0) {
                // Never asks for more than the file still needs, or inflate would run on into the
                // next file's data: 100000 bytes are taken as 65536 and then 34464.
                const uInt Want = static_cast<uInt>(Left < kBlock ? Left : kBlock);
                Z.next_out = Out.data();
                Z.avail_out = Want;
                while (Z.avail_out > 0) {
                    // Input is refilled only when used up, so bytes left over from one file serve
                    // the next one.
                    if (Z.avail_in == 0) {
                        DWORD Got = 0;
                        const DWORD Ask = static_cast<DWORD>(CompressedLeft < kBlock ? CompressedLeft : kBlock);
                        ReadFile(Slice, In.data(), Ask, &Got, nullptr);
                        CompressedLeft -= Got;
                        Z.next_in = In.data();
                        Z.avail_in = Got;
                    }
                    if (inflate(&Z, Z_NO_FLUSH) < 0) return 1;
                }
                DWORD Done = 0;
                WriteFile(H, Out.data(), Want, &Done, nullptr);
                Left -= Want;
            }
            CloseHandle(H);
        }
        inflateEnd(&Z);
    }
    CloseHandle(Slice);
    return 0;
}
