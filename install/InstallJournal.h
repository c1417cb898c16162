// The installation's journal (uninstlog/RunJournal.h): opened beside the uninstall log once its
// name is chosen, with the records gathered until then; deleted when the run has ended. Before
// an installation starts, the journals of earlier runs of the application that were stopped
// are rolled back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "install/InstallContext.h"

namespace vs::install {

void OpenInstallJournal(TInstallContext& C);
// A note only the journal keeps (jnTempFile, ...); nothing without a journal.
void JournalNote(TInstallContext& C, uint16_t Type, const std::vector<std::string>& Strings, uint32_t Extra = 0);
// The run has ended: the journal is closed and deleted.
void EndInstallJournal(TInstallContext& C);
// Uninstallable setups: the stopped runs whose journals lie in the uninstall files' folder.
void RecoverInterruptedInstallations(TInstallContext& C);

} // namespace vs::install
