/*
 * Builds the texts and names used to register files at the next start: the list file's content and
 * name, and the RunOnce value's name and command line. It writes nothing itself.
 */
#include "install/RegistrationList.h"

#include <cstdio>

#include "reghelper/RegListFile.h"
#include "system/CmnFunc2.h"

namespace vs::install {

std::string RegistrationListText(const std::vector<TRegisterFilesListRec>& List) {
    std::string Text = std::string(RegListHeader) + "\r\n\r\n";
    for (const TRegisterFilesListRec& Rec : List) Text += (Rec.TypeLib ? "[t]" : "[s]") + Rec.Filename + "\r\n";
    return Text;
}

std::string RegistrationListFilename(const std::string& RegSvrExeFilename, const TLeadBytes& LeadBytes) {
    return PathChangeExt(RegSvrExeFilename, ".lst", LeadBytes);
}

std::string RunOnceValueName(uint32_t N) {
    char Digits[16];
    // The largest 32-bit number has ten digits, so the buffer suffices. N = 1 gives
    // "VellSetupRegFile.0000000001".
    std::snprintf(Digits, sizeof Digits, "%.10u", N);
    return std::string("VellSetupRegFile.") + Digits;
}

std::string RunOnceValueData(const std::string& RegSvrExeFilename, const TLeadBytes& LeadBytes) {
    return AddQuotes(RegSvrExeFilename, LeadBytes) + " /REG";
}

} // namespace vs::install
