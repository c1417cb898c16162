// The log of a run, kept only when the user asks for one (/LOG): plain text, one line per event,
// each line on disk before the next event, so a run that is killed leaves a log readable up to
// that moment. Without a log every call is a no-op, so any part of a program may log freely.
#pragma once
#include <memory>
#include <string>

#include "system/File.h"

namespace vs {

class TRunLog {
public:
    // Starts logging into File (the log owns it); Stamp() is written before every line.
    void Open(std::unique_ptr<TFile> file);
    void Close() { File.reset(); }
    bool Active() const { return File != nullptr; }
    // One line; a failure to write ends the log rather than the run.
    void Line(const std::string& text);

private:
    std::unique_ptr<TFile> File;
};

// The program's one log.
TRunLog& RunLog();

// A line in the program's log; nothing when none is kept.
inline void Log(const std::string& text) { RunLog().Line(text); }

// Creates the log file of a plain "/LOG" in Dir: "<Prefix> Log YYYY-MM-DD #NNN.txt" with the
// first free number from 001 (Date is "YYYY-MM-DD"). Raises the I/O error when none is free.
std::unique_ptr<TFile> CreateNumberedLogFile(const std::string& dir, const std::string& prefix,
                                             const std::string& date);

// The local time as "YYYY-MM-DD" and as "YYYY-MM-DD HH:MM:SS".
std::string LocalDateText();
std::string LocalTimeText();

} // namespace vs
