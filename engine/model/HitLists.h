#pragma once

#include "engine/model/EngineRecords.h"

#include <initializer_list>

namespace tambrelo
{

constexpr int minHitVelocity = 20;
constexpr int maxHitVelocity = 115;

// Velocities times factor (single precision), rounded half away, clamped to 20..115.
HitList scaleVelocities(HitList hits, float factor);

HitList markAsFill(HitList hits);

HitList concatHitLists(const std::vector<HitList>& lists);

// One snare per step, velocity base + step (later steps louder); no clamp.
HitList makeSnareHitsAt(std::initializer_list<int> steps, int baseVelocity);
HitList makeSnareHitsAt(const std::vector<int>& steps, int baseVelocity);

HitList makeHatHitsAt(std::initializer_list<int> steps, int velocity);
HitList makeHatHitsAt(const std::vector<int>& steps, int velocity);

// Closed hats at 0, interval, 2 x interval ... up to lastStep; an interval below 1 counts as 1.
HitList makeHatGrid(int lastStep, int interval, int velocity);

} // namespace tambrelo
