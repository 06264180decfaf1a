#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tambrelo
{

// Rounds halves away from zero (juce::roundToInt rounds them to even).
inline int roundHalfAway(float x) noexcept
{
    return static_cast<int>(std::lround(x));
}

inline int roundHalfAway(double x) noexcept
{
    return static_cast<int>(std::lround(x));
}

// 0 for NaN, infinities and negatives; 1 above 1.
inline float clampUnit(float x) noexcept
{
    if (!std::isfinite(x) || x < 0.0f)
        return 0.0f;
    return x > 1.0f ? 1.0f : x;
}

// Bar and tick arithmetic is done in 64 bits and then held to the int range.
inline int clampedToInt(std::int64_t x) noexcept
{
    return static_cast<int>(std::clamp<std::int64_t>(x, std::numeric_limits<int>::lowest(),
                                                     std::numeric_limits<int>::max()));
}

inline float lerpUnit(float t, float base, float span) noexcept
{
    return base + span * std::clamp(t, 0.0f, 1.0f);
}

} // namespace tambrelo
