// The question before the user leaves the setup: asked by the main window's close query, the
// disk prompt and the script's ExitSetupMsgBox.
#pragma once

namespace vs::wizard {

// Message 67 in a confirmation box captioned message 68, Yes and No, No the default; True for Yes.
bool ExitSetupMsgBox();

} // namespace vs::wizard
