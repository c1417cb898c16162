// Loading setup data with 10 000 and with 100 000 file entries (each with its file location),
// written by our writer into memory and read back in full: prints both times and their ratio.
// Reading is linear in the data, so the ratio should be about 10.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "setupdata/SetupDataReader.h"
#include "setupdata/SetupDataWriter.h"

using namespace vs;

namespace {

TSetupData WithFiles(int n) {
    TSetupData d;
    d.Header.AppName = "Benchmark";
    d.Entries.Languages.push_back({});
    d.Entries.Languages[0].Name = "english";
    d.Entries.Languages[0].MessagesData = std::string(20000, 'm');
    for (int i = 0; i < n; ++i) {
        TFileEntry f;
        f.SourceFilename = "files\\source" + std::to_string(i) + ".dat";
        f.DestName = "{app}\\data\\file" + std::to_string(i) + ".dat";
        f.Components = i % 2 ? "main" : "extra";
        f.MinVersion = {0x04000000, 0x04000000, 0};
        f.LocationEntry = i;
        f.Options = {foIgnoreVersion};
        d.Entries.Files.push_back(std::move(f));
        TFileLocationEntry loc;
        loc.UncompressedSize = 1000 + uint64_t(i);
        loc.CRC = uint32_t(i) * 2654435761u;
        d.Entries.FileLocations.push_back(loc);
    }
    return d;
}

// Best of a few runs, so one disturbed run does not decide the ratio.
double SecondsToRead(const std::vector<uint8_t>& bytes, int runs) {
    double best = 1e9;
    for (int r = 0; r < runs; ++r) {
        TMemoryFile file(bytes);
        auto start = std::chrono::steady_clock::now();
        if (!ReadSetupDataId(file)) return -1;
        TSetupData data;
        ReadSetupData(file, data, [](TSetupEntryKind, const TSetupVersion&, const TSetupVersion&) { return true; });
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (data.Entries.Files.empty()) return -1;
    }
    return best;
}

} // namespace

int main() {
    auto small = WriteSetupData(WithFiles(10000));
    auto large = WriteSetupData(WithFiles(100000));
    double tSmall = SecondsToRead(small, 5);
    double tLarge = SecondsToRead(large, 3);
    std::printf("setup data, 10000 file entries:  %8.2f ms (%zu bytes)\n", tSmall * 1e3, small.size());
    std::printf("setup data, 100000 file entries: %8.2f ms (%zu bytes)\n", tLarge * 1e3, large.size());
    std::printf("ratio 100000/10000: %.2f (linear: about 10)\n", tLarge / tSmall);
    return 0;
}
