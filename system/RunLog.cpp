#include "system/RunLog.h"

#include <cstdio>
#include <ctime>

#include "system/Exceptions.h"
#include "system/CmnFunc2.h"

namespace vs {
namespace {

std::string FormatNow(const char* format) {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now); // one thread logs: the main one
    char buffer[32] = {};
    if (local) std::strftime(buffer, sizeof buffer, format, local);
    return buffer;
}

} // namespace

void TRunLog::Open(std::unique_ptr<TFile> file) { File = std::move(file); }

void TRunLog::Line(const std::string& text) {
    if (!File) return;
    const std::string line = LocalTimeText() + "   " + text + "\r\n";
    try {
        File->WriteBuffer(line.data(), static_cast<uint32_t>(line.size()));
    } catch (const std::exception&) {
        File.reset();
    }
}

TRunLog& RunLog() {
    static TRunLog log;
    return log;
}

std::unique_ptr<TFile> CreateNumberedLogFile(const std::string& dir, const std::string& prefix,
                                             const std::string& date) {
    for (int n = 1;; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", n);
        const std::string name = (dir.empty() || dir.back() == '\\' ? dir : dir + '\\') + prefix + " Log " + date + " #" + number + ".txt";
        try {
            return OpenFile(name, TFileMode::CreateNew);
        } catch (const std::exception&) {
            if (n >= 999) throw;
        }
    }
}

std::string LocalDateText() { return FormatNow("%Y-%m-%d"); }
std::string LocalTimeText() { return FormatNow("%Y-%m-%d %H:%M:%S"); }

} // namespace vs
