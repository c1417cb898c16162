#include "run/RunState.h"

namespace vs::setup {
namespace {
TRunState& Instance() {
    static TRunState state;
    return state;
}
} // namespace

TRunState& Run() { return Instance(); }
void ResetRun() { Instance() = TRunState(); }

} // namespace vs::setup
