#include "setup/Main.h"

#include <exception>

#include "system/Exceptions.h"
#include "ui/Application.h"

namespace vs::setup {

int Run() {
    // Start-up, the wizard and the installation hang off this point; an error that reaches it
    // ends the run with the standard error display.
    try {
        return ecSuccess;
    } catch (const EAbort&) {
        return ecStartupFailed;
    } catch (const std::exception& e) {
        ui::TApplication::Instance().ShowException(e);
        return ecStartupFailed;
    }
}

} // namespace vs::setup
