#pragma once

#include <algorithm>
#include <cmath>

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

inline float lerpUnit(float t, float base, float span) noexcept
{
    return base + span * std::clamp(t, 0.0f, 1.0f);
}

} // namespace tambrelo
