#include "compiler/CompileCommandLine.h"

#include <cstdlib>
#include <filesystem>

#include "compiler/Diagnostics.h"
#include "compiler/FileList.h"
#include "compiler/TableReader.h"
#include "extract/LzmaDecompressor.h"

namespace vs {

namespace fs = std::filesystem;

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // January and February count as the last months of the year before, which puts the leap day at
    // the year's end. 2024-01-31 becomes year 2023 with era 5, yoe 23 and doy 336, so doe is 23 *
    // 365 + 5 - 0 + 336 = 8736 and the result 5 * 146097 + 8736 - 719468 = 19753.
    y -= m <= 2;
    // Integer division truncates towards zero; taking 399 off a negative year makes it round down,
    // so that yoe stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Also refuses signs and blanks, which std::stoi and std::stoll would accept at the front.
bool AllDigits(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Asks the system for the running program first, since argv[0] is only what the caller chose to
// pass. The error_code overloads keep a failed lookup from throwing: it falls through to argv0,
// and an empty path means the folder is unknown.
fs::path ProgramDir(const char* argv0)
{
    std::error_code ec;
#ifndef _WIN32
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty())
        return self.parent_path();
#endif
    if (!argv0 || !*argv0)
        return {};
    const fs::path p = fs::absolute(PathFromUtf8(argv0), ec);
    return ec ? fs::path() : p.parent_path();
}

} // namespace

void ParseCompression(const std::string& text, TChunkCompression& method, int& level, uint32_t* dictionary)
{
    const size_t slash = text.find('/');
    const std::string name = text.substr(0, slash);
    if (name == "zlib")
        method = TChunkCompression::Zlib;
    else if (name == "bzip2")
        method = TChunkCompression::Bzip2;
    else if (name == "lzma")
        method = TChunkCompression::Lzma;
    else
        throw EProjectError("unknown compression '" + text + "' (zlib, bzip2 or lzma, optionally /LEVEL)");
    level = 9;
    if (dictionary)
        *dictionary = 0;
    if (slash == std::string::npos)
        return;
    const size_t second = method == TChunkCompression::Lzma ? text.find('/', slash + 1) : std::string::npos;
    const std::string n = text.substr(slash + 1, second == std::string::npos ? std::string::npos : second - slash - 1);
    if (n.size() != 1 || n[0] < '1' || n[0] > '9')
        throw EProjectError("the compression level in '" + text + "' must be 1 to 9");
    level = n[0] - '0';
    if (second == std::string::npos)
        return;
    const std::string mib = text.substr(second + 1);
    if (mib.empty() || mib.size() > 4 || !AllDigits(mib) || std::stoi(mib) < 1)
        throw EProjectError("the LZMA dictionary in '" + text + "' must be a number of MiB");
    // The setup refuses data asking for more, so that its memory stays bounded.
    if (static_cast<uint32_t>(std::stoi(mib)) > (kLzmaMaxDictionary >> 20))
        throw EProjectError("the LZMA dictionary in '" + text + "' is " + mib + " MiB; at most " +
                            std::to_string(kLzmaMaxDictionary >> 20) + " MiB is allowed");
    if (dictionary)
        *dictionary = static_cast<uint32_t>(std::stoi(mib)) << 20;
}

uint64_t ParseTimeStamp(const std::string& text)
{
    // The limit of 12 digits keeps std::stoll in range. A date without dashes such as "20240131"
    // also lands here and counts as seconds.
    if (AllDigits(text) && text.size() <= 12)
        return UnixTimeToFileTime(std::stoll(text));
    // YYYY-MM-DD, optionally THH:MM:SS, optionally Z
    std::string t = text;
    if (!t.empty() && t.back() == 'Z')
        t.pop_back();
    // Reads a fixed-width field and insists on every digit, so "2024-1-31" cannot slip through
    // with shifted positions.
    const auto num = [&](size_t at, size_t len) -> int {
        const std::string s = t.substr(at, len);
        if (s.size() != len || !AllDigits(s))
            throw EProjectError("'" + text + "' is no time stamp (seconds since 1970, or YYYY-MM-DDTHH:MM:SSZ)");
        return std::stoi(s);
    };
    // The length is tested before the separators, which keeps t[4], t[7] and t[10] within the
    // text. No accepted length reaches 100, so num(0, 100) is certain to throw.
    if ((t.size() != 10 && t.size() != 19) || t[4] != '-' || t[7] != '-' || (t.size() == 19 && t[10] != 'T'))
        num(0, 100); // reports the error
    const int y = num(0, 4), mo = num(5, 2), d = num(8, 2);
    int h = 0, mi = 0, s = 0;
    if (t.size() == 19) {
        if (t[13] != ':' || t[16] != ':')
            num(0, 100);
        h = num(11, 2);
        mi = num(14, 2);
        s = num(17, 2);
    }
    // A FILETIME counts from 1601, so earlier years have no value to convert to.
    if (y < 1601 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        throw EProjectError("'" + text + "' is no valid date and time");
    const int64_t seconds = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 +
                            h * 3600 + mi * 60 + s;
    return UnixTimeToFileTime(seconds);
}

void AddCompileCommandLine(CLI::App& app, TCompileCommandLine& c)
{
    app.add_option("--compression", c.Compression,
                   "zlib, bzip2 or lzma, with an optional level 1-9 after a slash and for lzma an optional dictionary in MiB "
                   "after another (default: [setup] compression, else zlib/9)");
    app.add_option("--chunks", c.Chunks,
                   "solid: all files in one compressed chunk (smallest); per-file: one chunk per file (default: [setup] chunks, "
                   "else solid)");
    app.add_option("-j,--threads", c.Threads, "Compression threads (default: one per core); the output is the same");
    app.add_option("--slice-size", c.SliceSize,
                   "Most bytes of one data slice file, for disk spanning (default: [setup] slice_size, else no limit); "
                   "[setup] slices_per_disk "
                   "puts that many slices on each disk, disk N in a folder DISKN");
    app.add_option("--time-stamp", c.TimeStamp,
                   "Give every file this time stamp (seconds since 1970, or YYYY-MM-DDTHH:MM:SSZ in UTC) instead of "
                   "its modification time, for reproducible setups (default: $SOURCE_DATE_EPOCH when set)");
    app.add_option("--setup-exe", c.SetupExe,
                   "The setup program to copy into the output (default: setup.exe beside vsc, else the build tree's "
                   "build/win32/setup/setup.exe; without one vsc warns and goes on)");
    app.add_option("--uninstaller-exe", c.UninstallerExe,
                   "The uninstaller program an uninstallable setup carries (default: unins.exe beside vsc, else the "
                   "build tree's build/win32/bin/unins.exe)");
    app.add_flag("--single-file", c.SingleFile,
                 "Write one file, OUTDIR/setup.exe ([setup] output_base_name names it): the loader, the setup program "
                 "and all data (default: [setup] single_file, else SETUP.0, slices and setup.exe)");
    app.add_option("--loader-exe", c.LoaderExe,
                   "The loader of a single-file setup (default: vsloader.exe beside vsc, else the build tree's "
                   "build/win32/loader/vsloader.exe)");
    app.add_option("--reghelper-exe", c.RegHelperExe,
                   "The registration helper that setups registering files carry (default: vsreg.exe beside vsc, else "
                   "the build tree's build/win32/reghelper/vsreg.exe)");
    app.add_option("--bzip2-dll", c.Bzip2Dll,
                   "The bzip2 library a bzip2-compressed setup carries (default: _vsbunzp.dll beside vsc, else the "
                   "build tree's build/win32/bin/_vsbunzp.dll)");
    app.add_option("--lzma-dll", c.LzmaDll,
                   "The LZMA library an LZMA-compressed setup carries (default: _vslzma.dll beside vsc, else the "
                   "build tree's build/win32/bin/_vslzma.dll)");
}

// Works on its own copy of c, and a value from the command line wins over the project's.
// SingleFile is the exception: either side can switch it on, and neither can switch it off again.
TCompileCommandLine WithProjectDefaults(TCompileCommandLine c, const TProjectHeader& h)
{
    if (c.Compression.empty())
        c.Compression = h.Compression;
    if (c.Chunks.empty())
        c.Chunks = h.Chunks;
    if (c.SliceSize == 0)
        c.SliceSize = h.SliceSize;
    c.SingleFile = c.SingleFile || h.SingleFile;
    return c;
}

void ApplyCompileCommandLine(const TCompileCommandLine& c, const char* argv0, TCompileOptions& o)
{
    ParseCompression(c.Compression.empty() ? "zlib/9" : c.Compression, o.Compression, o.CompressionLevel,
                     &o.LzmaDictionary);
    if (c.Chunks.empty() || c.Chunks == "solid")
        o.ChunkMode = TChunkMode::Solid;
    else if (c.Chunks == "per-file")
        o.ChunkMode = TChunkMode::PerFile;
    else
        throw EProjectError("unknown chunk mode '" + c.Chunks + "' (solid or per-file)");
    o.Threads = c.Threads;
    if (c.SliceSize != 0 && c.SingleFile)
        throw EProjectError("a single-file setup has no slices: --slice-size cannot go with it");
    if (c.SliceSize != 0) {
        if (c.SliceSize < 1024 || c.SliceSize > 0x7FFFFFFF)
            throw EProjectError("the slice size must be 1024 to 2147483647 bytes");
        o.SliceSize = static_cast<uint32_t>(c.SliceSize);
    }
    if (!c.TimeStamp.empty())
        o.TimeStamp = ParseTimeStamp(c.TimeStamp);
    else if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch)
        o.TimeStamp = ParseTimeStamp(epoch);
    o.SetupExe = PathFromUtf8(c.SetupExe);
    o.Bzip2Dll = PathFromUtf8(c.Bzip2Dll);
    o.LzmaDll = PathFromUtf8(c.LzmaDll);
    o.UninstallerExe = PathFromUtf8(c.UninstallerExe);
    o.LoaderExe = PathFromUtf8(c.LoaderExe);
    o.RegHelperExe = PathFromUtf8(c.RegHelperExe);
    o.SingleFile = c.SingleFile;
    o.ProgramDir = ProgramDir(argv0);
}

} // namespace vs
