// Registration at the next start of Windows: the list file the registration helper reads and the
// RunOnce value that starts it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "install/InstallContext.h"
#include "system/PathFunc.h"

namespace vs::install {

// The list file's text: a header line, an empty line, then "[s]" + file name for each COM server
// and "[t]" + file name for each type library, in list order; CR LF line ends.
std::string RegistrationListText(const std::vector<TRegisterFilesListRec>& List);
// The list file's name: the helper program's name with the extension ".lst".
std::string RegistrationListFilename(const std::string& RegSvrExeFilename, const TLeadBytes& LeadBytes);

// "VellSetupRegFile." followed by N as ten zero-padded decimal digits.
std::string RunOnceValueName(uint32_t N);
// The helper program's name, quoted when it holds a space, followed by " /REG".
std::string RunOnceValueData(const std::string& RegSvrExeFilename, const TLeadBytes& LeadBytes);

inline constexpr const char* RunOnceKeyName = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

} // namespace vs::install
