// The kinds of files `vsc inspect` reads, each checked as the program that uses it checks it.
// Every inspector raises that program's own error for a damaged file (Exception and its kinds);
// what it returns is the file's content as JSON.
#pragma once
#include <cstdint>

#include "compiler/Json.h"
#include "system/File.h"

namespace vs {

enum class TInspectKind { SetupData, Messages, Slice, UninstallLog };

// Tells the kind from the file's first bytes. A file that starts like none of them is taken for
// setup data, whose identifier check then refuses it as setup does.
TInspectKind DetectInspectKind(TFile& file);
const char* InspectKindName(TInspectKind kind);

// codePage: the page of the texts; 0 lets the setup data tell (others then use 1252).
TJsonObject InspectSetupData(TFile& file, uint32_t codePage);
TJsonObject InspectMessagesFile(TFile& file, uint32_t codePage);
TJsonObject InspectSliceFile(TFile& file);
TJsonObject InspectUninstallLog(TFile& file, uint32_t codePage);

} // namespace vs
