// The log that the setup fills during an installation. Errors of a rollback are shown through
// the box the setup program supplies (the application's standard error box: the text, the
// application title as caption, a stop icon).
#pragma once
#include <functional>
#include <string>

#include "uninstlog/UninstLog.h"

namespace vs {

class TSetupUninstallLog : public TUninstallLog {
public:
    using TErrorBox = std::function<void(const std::string& Text)>;
    explicit TSetupUninstallLog(TErrorBox ShowError = {}) : ShowError(std::move(ShowError)) {}

    // The exception's message followed by a full stop.
    static std::string RecordErrorText(const std::exception& E);
    void ReportRecordError(const std::exception& E) override;

private:
    TErrorBox ShowError;
};

} // namespace vs
