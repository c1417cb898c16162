// CRC-32 throughput of ours against zlib's crc32 over the same buffer (256 MiB unless a size in
// MiB is given): the public entry (which picks the fastest kernel this CPU has) and, for CPUs
// without carry-less multiply, the portable kernel alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include <zlib.h>

#include "system/CRC32.h"
#include "system/CRC32Kernels.h"

namespace {

template <class F> double Seconds(F&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    std::vector<unsigned char> data(mib << 20);
    std::mt19937 rng(1);
    for (auto& b : data) b = static_cast<unsigned char>(rng());

    uint32_t ours = 0, portable = 0, theirs = 0;
    double best_ours = 1e9, best_portable = 1e9, best_zlib = 1e9;
    for (int round = 0; round < 3; ++round) {
        best_ours = std::min(best_ours, Seconds([&] { ours = vs::CRC32Of(data.data(), data.size()); }));
        best_portable = std::min(best_portable, Seconds([&] {
            portable = vs::CRC32UpdatePortable(0xFFFFFFFFu, data.data(), data.size()) ^ 0xFFFFFFFFu;
        }));
        best_zlib = std::min(best_zlib, Seconds([&] {
            theirs = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
        }));
    }
    double mb = static_cast<double>(data.size()) / (1 << 20);
    bool same = ours == theirs && portable == theirs;
    std::printf("crc32 over %zu MiB: ours %.0f MiB/s (%s), zlib %.0f MiB/s, ratio (ours/zlib) %.2f%s\n", mib,
                mb / best_ours, vs::CRC32ClmulSupported() ? "carry-less multiply" : "portable", mb / best_zlib,
                best_zlib / best_ours, same ? "" : "  RESULTS DIFFER");
    std::printf("portable kernel alone: %.0f MiB/s, ratio (portable/zlib) %.2f\n", mb / best_portable,
                best_zlib / best_portable);
    return same ? 0 : 1;
}
