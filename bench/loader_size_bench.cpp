// The single-file loader's overhead: the example project compiled as a single file and as
// SETUP.0, slices and setup.exe, in the same run. The overhead is what the single file holds
// beyond the setup program, the setup data and the compressed file data (the loader program
// with its block, and the data area's own header), in bytes and as a share of the whole.
// Usage: bench_loader_size [PROJECT.toml [WIN32_BUILD_DIR]] (defaults: examples/hello and
// build/win32 of this tree, which must have been built).
#include <cstdio>
#include <filesystem>
#include <string>

#include "compiler/Compile.h"
#include "compiler/Diagnostics.h"
#include "compiler/ProjectReader.h"
#include "compiler/SingleFile.h"
#include "compiler/TableReader.h"
#include "system/File.h"

namespace fs = std::filesystem;

namespace {

uint64_t SizeOfFiles(const fs::path& dir)
{
    uint64_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            total += e.file_size();
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path tree = fs::path(VS_SOURCE_TREE);
    const fs::path projectFile = argc > 1 ? fs::path(argv[1]) : tree / "examples" / "hello" / "project.toml";
    const fs::path win32 = argc > 2 ? fs::path(argv[2]) : tree / "build" / "win32";
    vs::TDiagnostics diag;
    const vs::TProject project = vs::ReadProject(projectFile, diag, vs::PathToUtf8(projectFile));
    if (diag.HasErrors()) {
        std::fprintf(stderr, "%s\n", diag.Text().c_str());
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / "vs-bench-loader-size";
    fs::remove_all(work);
    try {
        vs::TCompileOptions o;
        o.SetupExe = win32 / "setup" / "setup.exe";
        o.LoaderExe = win32 / "loader" / "vsloader.exe";
        o.UninstallerExe = win32 / "bin" / "unins.exe";
        o.RegHelperExe = win32 / "reghelper" / "vsreg.exe";
        o.Log = nullptr;
        o.OutDir = work / "multi";
        vs::CompileSetup(project, o);
        o.OutDir = work / "single";
        o.SingleFile = true;
        vs::CompileSetup(project, o);
    } catch (const vs::Exception& e) {
        std::fprintf(stderr, "bench_loader_size: %s (build the win32 tree first)\n", e.Message.c_str());
        return 1;
    }
    const uint64_t parts = SizeOfFiles(work / "multi");
    const fs::path single = *fs::directory_iterator(work / "single");
    const uint64_t whole = fs::file_size(single);
    auto file = vs::OpenFile(vs::PathToUtf8(single), vs::TFileMode::OpenRead);
    const auto info = vs::ReadSingleFileInfo(*file);
    file.reset();
    const uint64_t loader = fs::file_size(win32 / "loader" / "vsloader.exe");
    std::printf("project                        %s\n", vs::PathToUtf8(projectFile).c_str());
    std::printf("setup program + data (files)   %12llu bytes\n", static_cast<unsigned long long>(parts));
    std::printf("single file                    %12llu bytes\n", static_cast<unsigned long long>(whole));
    std::printf("  of it the loader program     %12llu bytes (the setup program starts at %u)\n",
                static_cast<unsigned long long>(loader), info ? info->SetupProgramOffset : 0);
    const long long overhead = static_cast<long long>(whole) - static_cast<long long>(parts);
    std::printf("overhead                       %12lld bytes = %.3f%% of the separate files\n", overhead,
                parts ? 100.0 * static_cast<double>(overhead) / static_cast<double>(parts) : 0.0);
    fs::remove_all(work);
    return 0;
}
