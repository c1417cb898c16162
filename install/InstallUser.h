// How the installation reaches the user beyond its progress display (TInstallHost): message
// boxes, the error display, the window messages waiting meanwhile and an attached debugger. The
// installation sits below the form layer and the script's debugger client, so the program
// registers their implementation (setup/ProgramInstallUserWin32.h) before it installs.
#pragma once
#include <cstddef>
#include <exception>
#include <string>

#include "setupdata/Struct.h"
#include "system/MessageTable.h"

namespace vs::install {

class TInstallUser {
public:
    virtual ~TInstallUser() = default;
    // Text in a box of kind Typ with the default caption; Buttons are the system's MB_ button
    // and default flags; returns the system's code of the pressed button (IDOK, IDYES, ...).
    virtual int MsgBox(const std::string& Text, TMsgBoxType Typ, unsigned Buttons) = 0;
    // The program's error display of E.
    virtual void ShowException(const std::exception& E) = 0;
    // Handles the window messages waiting, so the windows stay responsive.
    virtual void ProcessMessages() = 0;
    // The entry of that kind at Index of its run-time list comes next (a debugger may pause there).
    virtual void NotifyEntry(TSetupEntryKind Kind, size_t Index) = 0;
};

// The registered user; raises Exception when the program registered none.
TInstallUser& InstallUser();
void SetInstallUser(TInstallUser* User);

} // namespace vs::install
