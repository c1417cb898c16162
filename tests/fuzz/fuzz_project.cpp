// The project reader over arbitrary text: every input ends in diagnostics or a project, never in
// a crash, a hang or an exception other than the compiler's own errors. Sources are looked up
// in an empty folder, so nothing outside it is read.
// Seeds: tests/fuzz/corpus/project (the example project and a small one).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "compiler/Diagnostics.h"
#include "compiler/ProjectReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path base = [] {
        auto dir = std::filesystem::temp_directory_path() / "vs-fuzz-project-empty";
        std::filesystem::create_directories(dir);
        return dir;
    }();
    vs::TDiagnostics diag;
    try {
        vs::ReadProjectText(std::string_view(reinterpret_cast<const char*>(data), size), base, "fuzz.toml", diag);
    } catch (const vs::EProjectError&) {
    }
    return 0;
}
