// Turns a checked project into the setup data's records. Fields the runtime computes at start-up
// (sizes) are 0; file entries get their location index later, when the files are compressed.
#pragma once
#include <vector>

#include "compiler/FileList.h"
#include "compiler/Project.h"
#include "setupdata/Struct.h"

namespace vs {

// The header and every entry list except the files and their locations (those need the file
// data). The entry counts of the header are set from the lists.
TSetupData BuildSetupRecords(const TProject& project);
// The file entries of the expanded file list and their locations (one per distinct source, in
// source order); with uninstaller >= 0 also the uninstaller program's entry, whose contents are
// that source. Sets the entry counts again.
// Adds the registration helper program's entry (its contents at `location`), installed by the
// runtime only when registrations must wait for a restart.
void AddRegHelperFile(const TProject& project, int32_t location, TSetupData& data);

void BuildFileRecords(const TProject& project, const TFileList& files, std::vector<TFileLocationEntry> locations,
                      int32_t uninstaller, TSetupData& data);
// Sets the header's entry counts from the lists.
void SetEntryCounts(TSetupData& data);

} // namespace vs
