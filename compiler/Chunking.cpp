/*
 * Turns the source list into plans of ascending source indexes, one plan for all or one for each
 * source; an empty list gives no plan.
 */
#include "compiler/Chunking.h"

namespace vs {

std::vector<TChunkPlan> PlanChunks(const TFileList& files, TChunkMode mode)
{
    std::vector<TChunkPlan> plan;
    const auto count = static_cast<int32_t>(files.Sources.size());
    if (count == 0)
        return plan;
    if (mode == TChunkMode::Solid) {
        plan.emplace_back();
        for (int32_t i = 0; i < count; ++i)
            plan.back().Sources.push_back(i);
    } else {
        for (int32_t i = 0; i < count; ++i)
            plan.push_back({{i}});
    }
    return plan;
}

} // namespace vs
