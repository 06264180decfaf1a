#pragma once

#include "engine/model/EngineRecords.h"

namespace tambrelo
{

// A step rounded to the nearest half step, halves away from zero (3.74 -> 3.5, 3.75 -> 4).
float halfStepOf(float step) noexcept;

// Whether a stroke reads as part of a fill by where it falls: late toms and percussion,
// off-backbeat snares, soft late closed hats. Independent of the hit's isFill flag.
bool isFillHit(const DrumHit& hit);

// How busy a bar's fill is: 0, 0.15, 0.35, 0.6 or 1.0.
float fillDensity(const HitList& hits);

// Removes every fill hit; with keepOne (and fatigue below 0.85) the first one comes back as a
// single soft stroke near the end of the bar.
void shapeFillEnding(HitList& hits, float fatigue, bool keepOne);

} // namespace tambrelo
