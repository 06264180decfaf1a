/*
 * Indexes the song map's decisions by bar number for the preview passes and replaces non-finite
 * scores with 0 as each decision is copied in. find returns a pointer into the map, which stays
 * valid while the lookup lives because nothing changes the map after construction.
 */
#include "engine/preview/DecisionLookup.h"

#include <cmath>

namespace tambrelo
{

namespace
{
float finiteOrZero(float x) noexcept
{
    return std::isfinite(x) ? x : 0.0f;
}
} // namespace

BarDecision withFiniteScores(BarDecision d) noexcept
{
    // The list names all ten float scores, so a score field left out here would reach the
    // threshold tests unchecked.
    for (float* score : {&d.sectionIntensity, &d.transitionPressure, &d.grooveStability,
                         &d.restraint, &d.fillChance, &d.crashChance, &d.targetActivity,
                         &d.measuredEnergy, &d.activityDelta, &d.decisionConfidence})
        *score = finiteOrZero(*score);
    return d;
}

DecisionLookup::DecisionLookup(const std::vector<BarDecision>& decisions)
{
    byBar.reserve(decisions.size());
    for (const auto& decision : decisions)
        byBar.insert_or_assign(decision.barIndex, withFiniteScores(decision));
}

const BarDecision* DecisionLookup::find(int barIndex) const
{
    const auto it = byBar.find(barIndex);
    return it == byBar.end() ? nullptr : &it->second;
}

} // namespace tambrelo
