// Natively there are no Windows libraries to call: a script that imports one does not load.
#include "setupscript/ScriptRunner.h"

namespace vs::setup {

struct TExternalLibraries::TImpl {};

TExternalLibraries::TExternalLibraries() = default;
TExternalLibraries::~TExternalLibraries() = default;

script::THostFunction TExternalLibraries::Bind(const std::string& library, const std::string& function, bool,
                                               const script::TSignature&)
{
    throw script::EScriptLoadError("Cannot import " + function + "@" + library + ": external libraries need Windows");
}

} // namespace vs::setup
