// Compiles a mixed payload (text, program-like binaries, already-compressed data) with the setup
// compiler's library and compares time and size with tar | gzip -9 and tar | pigz -9 on the same
// files in the same run. Usage: bench_compile [MiB] (default 200).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "compiler/Compile.h"
#include "compiler/ProjectReader.h"
#include "compiler/TableReader.h"

namespace fs = std::filesystem;

namespace {

// Wall time in seconds from since until now. The steady clock never runs backwards, so a change of
// the system time during a long run cannot spoil a result.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Creates the parent folders first, because opening an ofstream for writing creates a file but no
// directories. The temporary stream is closed at the end of its statement.
void WriteBytes(const fs::path& p, const std::string& s)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(s.data(), static_cast<std::streamsize>(s.size()));
}

std::string TextFile(size_t size, std::mt19937& rng)
{
    static const char* words[] = {"the ", "setup ", "installs ", "files ", "into ", "a ", "folder ", "of ",
                                  "your ", "choice", ", ", ". ", "\r\n", "registry ", "value ", "0x1F2E "};
    std::string s;
    s.reserve(size);
    // The 16 in rng() % 16 must equal the number of entries in words. The last word may run past
    // size by a few bytes, which the resize cuts off.
    while (s.size() < size)
        s += words[rng() % 16];
    s.resize(size);
    return s;
}

// Code-like bytes: a small vocabulary of instruction patterns with varying operands.
std::string BinaryFile(size_t size, std::mt19937& rng)
{
    std::string s;
    s.reserve(size);
    // The elements are one byte each, so sizeof ops below is also their count, 12.
    const uint8_t ops[] = {0x55, 0x8B, 0xEC, 0x83, 0xE8, 0xC3, 0x89, 0x45, 0xFF, 0x15, 0x6A, 0x00};
    while (s.size() < size) {
        s += static_cast<char>(ops[rng() % sizeof ops]);
        if (rng() % 3 == 0)
            s += static_cast<char>(rng() % 64);
        // About one round in 17 adds a run of 4 to 15 zero bytes, much like padding between
        // functions.
        if (rng() % 17 == 0)
            s.append(4 + rng() % 12, '\0');
    }
    s.resize(size);
    return s;
}

std::string CompressedFile(size_t size, std::mt19937& rng)
{
    // Random bytes hold nothing a compressor could use, which is how data that is already
    // compressed behaves.
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

uint64_t Generate(const fs::path& dir, uint64_t total)
{
    // The fixed seed makes the same total give the same files on each run, so results stay
    // comparable.
    std::mt19937 rng(42);
    uint64_t written = 0;
    for (int i = 0; written < total; ++i) {
        // From 64 KiB to just under 4 MiB + 64 KiB, except that the last file takes only what is
        // left. That way written ends exactly at total.
        const size_t size = std::min<uint64_t>(total - written, 64 * 1024 + rng() % (4u << 20));
        std::string data;
        std::string name;
        // The kinds take turns by file, not by bytes: doc/file0.txt, bin/prog1.dll,
        // media/pack2.zip, doc/file3.txt. The running number keeps the names unique.
        switch (i % 3) {
        case 0: data = TextFile(size, rng); name = "doc/file" + std::to_string(i) + ".txt"; break;
        case 1: data = BinaryFile(size, rng); name = "bin/prog" + std::to_string(i) + ".dll"; break;
        default: data = CompressedFile(size, rng); name = "media/pack" + std::to_string(i) + ".zip"; break;
        }
        WriteBytes(dir / "payload" / name, data);
        written += size;
    }
    return written;
}

// Runs a shell pipeline and returns its time; the output's size goes to size.
double TimeShell(const std::string& command, const fs::path& output, uint64_t& size)
{
    const auto start = std::chrono::steady_clock::now();
    const int rc = std::system(command.c_str());
    const double t = Seconds(start);
    std::error_code ec;
    // A failed command gives size 0 and time -1, which the caller's checks for positive values
    // rely on.
    size = rc == 0 ? fs::file_size(output, ec) : 0;
    return rc == 0 ? t : -1;
}

} // namespace

int main(int argc, char** argv)
{
    const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 200;
    const fs::path dir = fs::temp_directory_path() / ("vsc-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    // The shift turns MiB into bytes: 200 << 20 is 209715200.
    const uint64_t total = Generate(dir, mib << 20);
    std::printf("payload: %.1f MiB of text, program-like and incompressible files\n", total / 1048576.0);

    vs::TDiagnostics diag;
    const vs::TProject project = vs::ReadProjectText(R"([setup]
app_name = "Bench"
options = ["no-uninstallable"]
[[files]]
source = "payload/*"
recurse_subdirs = true
dest_dir = "{app}"
)", dir, "bench.toml", diag);
    if (diag.HasErrors()) {
        std::fprintf(stderr, "%s", diag.Text().c_str());
        return 1;
    }
    vs::TCompileOptions o;
    // The outputs lie beside payload, not in it, so neither the source pattern nor tar picks them
    // up.
    o.OutDir = dir / "out";
    o.SetupExe = dir / "none.exe";
    std::ofstream(o.SetupExe) << "stand-in";
    // The payload was just written: let it reach the disk before anything is timed.
    std::system("sync");
    // -C makes the archived names relative to dir, and the quotes keep a path with spaces in one
    // piece.
    const std::string tar = "tar -cf - -C '" + dir.string() + "' payload";
    const bool havePigz = std::system("command -v pigz >/dev/null 2>&1") == 0;
    uint64_t vscSize = 0, gzipSize = 0, pigzSize = 0;
    // 1e30 lets the first measured time win the min. Without pigz the -1 stays, and the ratio line
    // at the end is skipped.
    double vscTime = 1e30, pigzTime = havePigz ? 1e30 : -1;
    // The parallel ones twice, alternating, best of each: other work on the machine evens out.
    for (int round = 0; round < 2; ++round) {
        const auto start = std::chrono::steady_clock::now();
        vscSize = vs::CompileSetup(project, o).CompressedBytes;
        vscTime = std::min(vscTime, Seconds(start));
        if (havePigz)
            pigzTime = std::min(pigzTime, TimeShell(tar + " | pigz -9 > '" + (dir / "p2.tgz").string() + "'",
                                                    dir / "p2.tgz", pigzSize));
    }
    // Measured once, after the rounds, on the same payload.
    const double gzipTime = TimeShell(tar + " | gzip -9 > '" + (dir / "p.tgz").string() + "'", dir / "p.tgz", gzipSize);

    std::printf("%-14s %10s %14s\n", "", "seconds", "bytes");
    std::printf("%-14s %10.2f %14llu\n", "vsc (solid)", vscTime, static_cast<unsigned long long>(vscSize));
    std::printf("%-14s %10.2f %14llu\n", "tar|gzip -9", gzipTime, static_cast<unsigned long long>(gzipSize));
    if (havePigz)
        std::printf("%-14s %10.2f %14llu\n", "tar|pigz -9", pigzTime, static_cast<unsigned long long>(pigzSize));
    else
        std::printf("tar|pigz -9    not measured: pigz is not installed (scripts/install-deps)\n");
    // Below 1 means the setup compiler's data is smaller; 102 bytes against 100 would give 1.02.
    if (gzipSize)
        std::printf("size ratio vsc / gzip -9: %.4f (goal <= 1.02)\n", double(vscSize) / double(gzipSize));
    if (gzipTime > 0)
        std::printf("time ratio vsc / gzip -9: %.3f\n", vscTime / gzipTime);
    if (pigzTime > 0)
        std::printf("time ratio vsc / pigz -9: %.3f (goal <= 1.1)\n", vscTime / pigzTime);
    std::error_code ec;
    // The error code overload does not throw, so a failed cleanup cannot lose the results.
    fs::remove_all(dir, ec);
    return 0;
}
