#pragma once

namespace tambrelo
{

// A sample counts as signal only strictly above this magnitude.
constexpr float signalThreshold = 0.0005f;

// The meter shows a block's peak at once and falls by a factor e every 0.15 s.
constexpr float meterReleaseSeconds = 0.15f;

// The meter level after a block of `numSamples` whose largest magnitude is `peak`, 0..1.
float nextInputLevel(float level, float peak, int numSamples, double sampleRate) noexcept;

} // namespace tambrelo
