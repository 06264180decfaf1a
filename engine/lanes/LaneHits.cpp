/*
 * Builds the small hit lists used by the lane generators. It makes lists on one lane from step
 * lists, and pick chooses one variant with a key that wraps.
 */
#include "engine/lanes/LaneHits.h"

#include <cassert>

namespace tambrelo::lanehits
{

HitList at(const char* lane, std::initializer_list<float> steps, int lengthSteps, int velocity)
{
    HitList hits;
    hits.reserve(steps.size());
    for (const float step : steps)
        hits.push_back(hit(lane, step, lengthSteps, velocity));
    return hits;
}

HitList rising(const char* lane, std::initializer_list<float> steps,
               std::initializer_list<int> velocities)
{
    // The velocities iterator advances once per step, so the n-th velocity goes to the n-th step.
    assert(steps.size() == velocities.size());
    HitList hits;
    hits.reserve(steps.size());
    auto velocity = velocities.begin();
    for (const float step : steps)
        hits.push_back(hit(lane, step, 1, *velocity++));
    return hits;
}

HitList pick(const std::vector<HitList>& variants, std::int64_t key)
{
    const auto n = static_cast<std::int64_t>(variants.size());
    if (n == 0)
        return {};
    // C++ % keeps the sign of the key, so n is added before the second mod. For example, key -1
    // with n = 4 gives -1 + 4 = 3, the last variant. An empty table returns an empty list.
    return variants[static_cast<size_t>(((key % n) + n) % n)];
}

} // namespace tambrelo::lanehits
