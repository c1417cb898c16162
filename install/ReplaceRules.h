// Whether a file of the setup replaces a file already at its destination: the version and
// time-stamp rules of the file options, decided from what is known about both files.
#pragma once
#include <cstdint>

#include "setupdata/Struct.h"

namespace vs::install {

struct TFileFacts {
    bool VersionKnown = false;
    uint32_t VersionMS = 0, VersionLS = 0;
    bool TimeKnown = false;
    uint64_t Time = 0; // UTC file time
};

enum class TReplaceDecision {
    Replace,
    Skip,
    AskKeepNewer, // the existing file looks newer: the user is asked whether to keep it
};

// The rules in their order: only-if-missing, versions (unsigned, most significant part first),
// then time stamps where the versions leave it open. Confirm-overwrite and read-only come after
// and are the caller's.
TReplaceDecision DecideReplace(const TFileOptions& Options, const TFileFacts& Source, const TFileFacts& Existing);

// The decision with the rule that made it, in words for the setup log ("existing version newer").
struct TReplaceVerdict {
    TReplaceDecision Decision;
    const char* Rule;
};
TReplaceVerdict JudgeReplace(const TFileOptions& Options, const TFileFacts& Source, const TFileFacts& Existing);

} // namespace vs::install
