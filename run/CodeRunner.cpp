#include "run/CodeRunner.h"

namespace vs::setup {

std::string ScriptRuntimeErrorPrefix(int32_t ProcNo, int32_t CodePos) {
    return "Runtime Error (at " + std::to_string(ProcNo) + ":" + std::to_string(CodePos) + "):\r\n\r\n";
}

} // namespace vs::setup
