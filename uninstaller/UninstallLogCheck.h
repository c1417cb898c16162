// Reading the uninstall log for a removal. Nothing may be removed unless the whole log can be
// undone, so every way a log can be unusable is found before the first record is acted on and
// named by the message the user sees.
#pragma once
#include <string>

#include "system/MsgIDs.h"
#include "system/Exceptions.h"
#include "system/File.h"
#include "uninstlog/UninstLog.h"

namespace vs {

enum class TLogRefusal {
    NotFound,          // the log file does not exist
    OpenError,         // it exists but cannot be opened
    UnsupportedFormat, // another identifier, or a newer log version
    Corrupted,         // damaged blocks, records or header
    UnknownEntry,      // a record this uninstaller cannot undo
};

class EUninstallRefused : public Exception {
public:
    EUninstallRefused(TLogRefusal Kind, std::string Detail) : Exception(std::move(Detail)), Kind(Kind) {}
    TLogRefusal Kind;
};

// The message shown for a refusal: its text takes the log file name (or, for an unknown entry,
// the record code) as %1.
TSetupMessageID RefusalMessage(TLogRefusal Kind);

// Whether the uninstaller knows how to undo (or skip) a record code.
bool IsKnownRecordType(uint16_t RecordType);

// Reads the whole log (every series of an appended one) into Log and checks that every record
// is known. Raises EUninstallRefused.
void ReadLogForRemoval(TFile& F, TUninstallLog& Log);

// The argument of the refusal's message: Filename, or the unknown record's code in hexadecimal.
std::string RefusalArgument(const EUninstallRefused& E, const std::string& Filename);

} // namespace vs
