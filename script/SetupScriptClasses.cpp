#include "script/SetupScriptLibrary.h"

namespace vs::script {

void AddSetupClasses(THost& host) { (void)host; }

} // namespace vs::script
