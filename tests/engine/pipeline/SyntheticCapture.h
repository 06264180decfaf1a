#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tambrelo::test
{

// A stretch of a made-up song: this many bars at this loudness (0 silent .. 1 full).
struct CaptureStretch
{
    int bars = 0;
    float level = 0.0f;
};

// Writes a mono 16-bit WAV of a groove in 4/4 (low kicks on the beats, noise hats on the
// eighths, a bass tone) whose loudness follows the stretches. Deterministic: the same
// arguments give the same file. False when the file could not be written.
bool writeSyntheticCapture(const juce::File& file, const std::vector<CaptureStretch>& stretches,
                           double bpm, double sampleRate);

} // namespace tambrelo::test
