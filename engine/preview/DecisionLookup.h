#pragma once

#include "engine/songmap/BarDecision.h"

#include <unordered_map>
#include <vector>

namespace tambrelo
{

// The song map's decisions by bar number; a later decision for a bar replaces an earlier one.
// A score that is not finite carries no information and is read as 0, so that every
// threshold test below has a plain answer.
class DecisionLookup
{
public:
    explicit DecisionLookup(const std::vector<BarDecision>& decisions);

    // The decision of exactly this bar, or nullptr when the song map has none for it.
    const BarDecision* find(int barIndex) const;

    bool empty() const noexcept { return byBar.empty(); }

private:
    std::unordered_map<int, BarDecision> byBar;
};

// The decision with every non-finite score replaced by 0.
BarDecision withFiniteScores(BarDecision decision) noexcept;

} // namespace tambrelo
