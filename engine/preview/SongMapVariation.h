#pragma once

#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"
#include "engine/songmap/BarDecision.h"

#include <vector>

namespace tambrelo
{

// Inside verse and drop sections of four bars or more, carries the kick and snare anchors of the
// section's first clean bar over to its later plain bars, with a small velocity change per bar.
// Cancelled, it stops at the bar it reached.
void applySongMapVariationPass(std::vector<BarPattern>& bars,
                               const std::vector<BarDecision>& decisions,
                               const CancelCheck& cancel = {});

// Any kick of the bar, or a snare on a backbeat half step (4, 8 or 12); lanes in lower case.
bool isAnchorHit(const DrumHit& hit);

// The anchor hits, in their order.
HitList collectAnchorHits(const HitList& hits);

// Whether a hit of the same lane (as stored) lies less than 0.05 steps from this one.
bool containsHitNear(const HitList& hits, const DrumHit& hit);

// Orders hits by step; hits within 0.05 steps of each other are ordered by lane text instead.
// That order is not transitive for chains of close hits, so this is a stable insertion sort: it
// stays within the list, keeps every hit and gives the same result for the same input.
void sortHitsByStepThenLane(HitList& hits);

} // namespace tambrelo
