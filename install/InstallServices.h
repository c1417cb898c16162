// The small services every installation phase uses: progress, status texts, the cancel check
// and the Abort/Retry/Ignore error box.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "setupdata/Struct.h"

#include "install/InstallContext.h"

namespace vs::install {

// The bar's maximum from the entries that will be processed: 1000 per shortcut entry, 1000 for the
// INI phase and 1000 for the registry phase when they have entries, and the bytes of every
// selected file. Keeps the current position.
void InitProgress(TInstallContext& C);
// The shift that brings Total below 0x10000000 (the bar's range is 32-bit and signed).
uint8_t ProgressShiftFor(uint64_t Total);
void SetProgress(TInstallContext& C, uint64_t Value);
void IncProgress(TInstallContext& C, uint64_t Delta);

// Raises ECancelled when the user asked to cancel; handles pending window messages; checks again.
void HandlePendingEvents(TInstallContext& C);

// Tells an attached debugger that the entry of that kind at Index of its run-time list comes next
// (it may pause setup there); nothing without one.
void NotifyEntry(TSetupEntryKind Kind, size_t Index);
template <class T> void NotifyEntry(TSetupEntryKind Kind, const std::vector<T>& List, const T& Entry)
{
    NotifyEntry(Kind, static_cast<size_t>(&Entry - List.data()));
}

void SetStatusText(TInstallContext& C, const std::string& Text);
void SetFilenameText(TInstallContext& C, const std::string& Text, bool Repaint);

// An error box with Text1, a blank line and Text2, buttons Abort, Retry and Ignore. Returns
// False for Retry and True for Ignore; Abort (or a closed box) raises ECancelled.
bool AbortRetryIgnoreBox(const std::string& Text1, const std::string& Text2);
// The same, asked through the installation's host.
bool AbortRetryIgnoreBox(TInstallContext& C, const std::string& Text1, const std::string& Text2);

// The program's message box for a host's question (Win32 only).
TAnswer AskWithMessageBox(const std::string& Text, TAskKind Kind, TAskButtons Buttons);

} // namespace vs::install
