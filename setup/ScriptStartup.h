// The script's part of start-up and tear-down: the runner is created, hooked up and loaded,
// asked about CheckPassword and InitializeSetup; at the end DeInitializeSetup is called and the
// runner freed.
#pragma once
#include <string>

#include "run/RunState.h"

namespace vs::setup {

// Creates Run().CodeRunner when the header holds a compiled script. Returns False when the
// script's InitializeSetup said False. SettleRunMode runs between the password question and
// InitializeSetup.
bool StartScript(TRunState& r, void (*settleRunMode)(TRunState&));
// Calls DeInitializeSetup when the script was loaded and frees the runner (also on errors).
void StopScript(TRunState& r);

} // namespace vs::setup
