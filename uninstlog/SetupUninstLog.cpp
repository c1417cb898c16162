/*
 * Gives rollback errors a closing full stop and passes them to the supplied box, if any.
 */
#include "uninstlog/SetupUninstLog.h"

#include "system/CmnFunc2.h"

namespace vs {

std::string TSetupUninstallLog::RecordErrorText(const std::exception& E) {
    return AddPeriod(E.what());
}

void TSetupUninstallLog::ReportRecordError(const std::exception& E) {
    if (ShowError) ShowError(RecordErrorText(E));
}

} // namespace vs
