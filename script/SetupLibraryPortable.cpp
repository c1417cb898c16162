#include "script/SetupScriptLibrary.h"

namespace vs::script {

void BindPortableLibrary(THost& host) { (void)host; }

} // namespace vs::script
