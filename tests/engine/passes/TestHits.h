/*
 * Builds a test DrumHit in one call, with velocity 80, length 1 and no fill flag by default.
 */
#pragma once

#include "engine/model/EngineRecords.h"

namespace tambrelo::test
{

inline DrumHit hit(const char* lane, float step, int velocity = 80, bool isFill = false,
                   int length = 1)
{
    DrumHit h;
    h.lane = lane;
    h.step = step;
    h.velocity = velocity;
    h.isFill = isFill;
    h.lengthSteps = length;
    return h;
}

} // namespace tambrelo::test
