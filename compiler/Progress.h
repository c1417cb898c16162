// A one-line progress bar for the compression, drawn on a terminal with carriage returns.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace vs {

// True when the stream is an interactive terminal.
bool IsTerminal(std::FILE* stream);

class TProgressBar {
public:
    TProgressBar(std::FILE* out, uint64_t total, std::string label);
    ~TProgressBar(); // clears the line when the bar was not finished (an error ends the run)
    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    void Update(uint64_t done);
    // Draws 100% and ends the line.
    void Finish();

private:
    void Draw(uint64_t done);

    std::FILE* Out;
    uint64_t Total;
    std::string Label;
    int LastPermille = -1;
    std::chrono::steady_clock::time_point LastDraw;
    bool Finished = false;
};

// The bar's text for a fraction done (without the carriage return), e.g.
// "Compressing [#####     ]  50%  5.0 MiB of 10.0 MiB".
std::string FormatProgressLine(const std::string& label, uint64_t done, uint64_t total, size_t width);

} // namespace vs
