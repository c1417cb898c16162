// Writing an uninstall log of 10 000 and of 100 000 records anew, and appending as many records
// to the log just written (best of five rounds each), to a file in the temporary directory. Both must grow
// linearly: the ratios of the large to the small run should be near 10.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "uninstlog/UninstLog.h"

namespace {

class TBenchLog : public vs::TUninstallLog {
public:
    void ReportRecordError(const std::exception&) override {}
};

void Fill(TBenchLog& log, size_t count) {
    log.AppId = "BenchApp";
    log.AppName = "Bench";
    for (size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        if (i % 3 == 0)
            log.Append(vs::utRemoveFile, {"C:\\Program Files\\Bench\\data\\file" + n + ".bin", "", "", ""}, 0);
        else if (i % 3 == 1)
            log.Append(vs::utRegRemoveValue, {"Software\\Bench\\Key" + n, "Value" + n}, 0x80000002);
        else
            log.Append(vs::utRemoveDirOrFiles, {"C:\\Program Files\\Bench\\dir" + n}, vs::utRemove_CreatedDir);
    }
}

double Seconds(auto&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr int kRounds = 5;

struct TTimes {
    double Write, Append;
};

TTimes Measure(size_t count, const std::string& path) {
    TBenchLog log;
    Fill(log, count);
    TTimes t{1e9, 1e9};
    for (int round = 0; round < kRounds; ++round) {
        t.Write = std::min(t.Write, Seconds([&] { log.WriteLogFile(path, false, false); }));
        t.Append = std::min(t.Append, Seconds([&] { log.WriteLogFile(path, true, false); }));
    }
    TBenchLog back;
    back.ReadLogFile(path);
    if (back.Count() != 2 * count) std::printf("READ BACK %zu RECORDS, EXPECTED %zu\n", back.Count(), 2 * count);
    return t;
}

} // namespace

int main() {
    const std::string path = (std::filesystem::temp_directory_path() / "vs_uninstlog_bench.dat").string();
    const TTimes small = Measure(10000, path), large = Measure(100000, path);
    std::filesystem::remove(path);
    std::printf("write  10000: %.2f ms, 100000: %.2f ms, ratio %.1f (linear: 10)\n", small.Write * 1e3,
                large.Write * 1e3, large.Write / small.Write);
    std::printf("append 10000: %.2f ms, 100000: %.2f ms, ratio %.1f (linear: 10)\n", small.Append * 1e3,
                large.Append * 1e3, large.Append / small.Append);
    return 0;
}
