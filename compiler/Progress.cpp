/*
 * Keeps one status line up to date by redrawing it in place. Update converts the amount done to
 * thousandths and calls Draw when that value is new and, after the first drawing, 50 ms have
 * passed; Finish draws the full bar and ends the line, and the destructor ends a line left open.
 * With a null stream nothing is drawn.
 */
#include "compiler/Progress.h"

#include <algorithm>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vs {

namespace {

constexpr size_t BarWidth = 30;

std::string Mebibytes(uint64_t bytes)
{
    char s[32];
    std::snprintf(s, sizeof s, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return s;
}

} // namespace

bool IsTerminal(std::FILE* stream)
{
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

std::string FormatProgressLine(const std::string& label, uint64_t done, uint64_t total, size_t width)
{
    // Keeps filled within width; otherwise the unsigned width - filled below would wrap to a huge
    // length.
    if (done > total)
        done = total;
    // A total of 0 counts as complete, which also avoids dividing by zero.
    const double fraction = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    // Both conversions round down: 999 of 1000 at width 30 fills 29 places and shows 99%.
    const auto filled = static_cast<size_t>(fraction * static_cast<double>(width));
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100.0));
    return label + " [" + std::string(filled, '#') + std::string(width - filled, ' ') + "] " + percent + "  " +
           Mebibytes(done) + " of " + Mebibytes(total);
}

TProgressBar::TProgressBar(std::FILE* out, uint64_t total, std::string label)
    : Out(out), Total(total), Label(std::move(label))
{
}

TProgressBar::~TProgressBar()
{
    // LastPermille stays at -1 until Update has drawn, so an untouched bar prints no stray
    // newline.
    if (Out && !Finished && LastPermille >= 0) {
        std::fputc('\n', Out);
        std::fflush(Out);
    }
}

void TProgressBar::Update(uint64_t done)
{
    if (!Out)
        return;
    const int permille = Total ? static_cast<int>(std::min<uint64_t>(done, Total) * 1000 / Total) : 1000;
    const auto now = std::chrono::steady_clock::now();
    // Redrawing costs a write to the terminal: only for a visible change, at most 20 times a second.
    if (permille == LastPermille || (LastPermille >= 0 && now - LastDraw < std::chrono::milliseconds(50)))
        return;
    LastPermille = permille;
    LastDraw = now;
    Draw(done);
}

void TProgressBar::Finish()
{
    if (!Out || Finished)
        return;
    Draw(Total);
    std::fputc('\n', Out);
    std::fflush(Out);
    Finished = true;
}

void TProgressBar::Draw(uint64_t done)
{
    std::fprintf(Out, "\r%s", FormatProgressLine(Label, done, Total, BarWidth).c_str());
    std::fflush(Out);
}

} // namespace vs
