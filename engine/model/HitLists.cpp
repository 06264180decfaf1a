/*
 * Builds and reshapes lists of drum hits. Small helpers make one-step, non-fill hits of one lane
 * on given steps, and the other functions scale, mark or join whole lists. Each of those takes its
 * list by value and returns the changed copy.
 */
#include "engine/model/HitLists.h"

#include "engine/model/Numeric.h"

#include <algorithm>

namespace tambrelo
{

namespace
{
DrumHit makeHit(const char* lane, int step, int velocity)
{
    return {lane, static_cast<float>(step), 1, velocity, false};
}

// Shared body of both makeSnareHitsAt overloads; step 12 at base 80 gets velocity 92.
template <typename Steps>
HitList snareHits(const Steps& steps, int baseVelocity)
{
    HitList hits;
    hits.reserve(steps.size());
    for (const int step : steps)
        hits.push_back(makeHit("snare", step, baseVelocity + step));
    return hits;
}

template <typename Steps>
HitList hatHits(const Steps& steps, int velocity)
{
    HitList hits;
    hits.reserve(steps.size());
    for (const int step : steps)
        hits.push_back(makeHit("closed_hat", step, velocity));
    return hits;
}
} // namespace

HitList scaleVelocities(HitList hits, float factor)
{
    for (auto& hit : hits)
        hit.velocity = std::clamp(roundHalfAway(static_cast<float>(hit.velocity) * factor),
                                  minHitVelocity, maxHitVelocity);
    return hits;
}

HitList markAsFill(HitList hits)
{
    for (auto& hit : hits)
        hit.isFill = true;
    return hits;
}

HitList concatHitLists(const std::vector<HitList>& lists)
{
    HitList all;
    // Lists are joined in the order given, and each keeps its own order of hits.
    for (const auto& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

HitList makeSnareHitsAt(std::initializer_list<int> steps, int baseVelocity)
{
    return snareHits(steps, baseVelocity);
}

HitList makeSnareHitsAt(const std::vector<int>& steps, int baseVelocity)
{
    return snareHits(steps, baseVelocity);
}

HitList makeHatHitsAt(std::initializer_list<int> steps, int velocity)
{
    return hatHits(steps, velocity);
}

HitList makeHatHitsAt(const std::vector<int>& steps, int velocity)
{
    return hatHits(steps, velocity);
}

HitList makeHatGrid(int lastStep, int interval, int velocity)
{
    HitList hits;
    const int stride = std::max(interval, 1);
    // With lastStep 15 and interval 4 the steps are 0, 4, 8 and 12; a negative lastStep gives no
    // hits.
    for (int step = 0; step <= lastStep; step += stride)
        hits.push_back(makeHit("closed_hat", step, velocity));
    return hits;
}

} // namespace tambrelo
