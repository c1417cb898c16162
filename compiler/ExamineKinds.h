// The kinds of files `vsc inspect` reads, each checked as the program that uses it checks it.
// Every inspector raises that program's own error for a damaged file (Exception and its kinds);
// what it returns is the file's content as JSON.
#pragma once
#include <cstdint>
#include <functional>

#include "compiler/ExamineJson.h"
#include "setupdata/Struct.h"
#include "system/File.h"

namespace vs {

enum class TInspectKind { SetupData, Messages, Slice, UninstallLog };

// Tells the kind from the file's first bytes. A file that starts like none of them is taken for
// setup data, whose identifier check then refuses it as setup does.
TInspectKind DetectInspectKind(TFile& file);
const char* InspectKindName(TInspectKind kind);

// Reads setup data from the file's start as start-up does: the identifier (message 139 in English
// on a mismatch), the header and languages (at least one), then the rest, with nothing dropped
// for the Windows version. BetweenStages runs after the languages, where start-up activates one.
// The file is left after the setup data.
TSetupData ReadSetupDataAsSetup(TFile& file, const std::function<void(TSetupData&)>& betweenStages);

// codePage: the page of the texts; 0 lets the setup data tell (others then use 1252).
TJson InspectSetupData(TFile& file, uint32_t codePage);
TJson InspectMessagesFile(TFile& file, uint32_t codePage);
TJson InspectSliceFile(TFile& file);
TJson InspectUninstallLog(TFile& file, uint32_t codePage);

} // namespace vs
