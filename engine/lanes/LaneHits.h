#pragma once

#include "engine/model/EngineRecords.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tambrelo
{

// Small builders for the fixed figures of the lane generators.
namespace lanehits
{

inline DrumHit hit(const char* lane, float step, int lengthSteps, int velocity)
{
    return {lane, step, lengthSteps, velocity, false};
}

// One hit per step, all of one length and velocity, in the order given.
HitList at(const char* lane, std::initializer_list<float> steps, int lengthSteps, int velocity);

// Hits on one lane whose velocities are given step by step.
HitList rising(const char* lane, std::initializer_list<float> steps,
               std::initializer_list<int> velocities);

// Variant key mod n (never negative), as a copy; 64 bits, so keys may be sums of ints.
HitList pick(const std::vector<HitList>& variants, std::int64_t key);

} // namespace lanehits
} // namespace tambrelo
