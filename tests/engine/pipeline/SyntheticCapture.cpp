/*
 * Builds a synthetic mono capture one sample at a time, then hands it to writeMonoWav. Each
 * stretch adds a whole number of bars. Each sample is the groove at that sample's absolute time,
 * scaled by the stretch's level. One Noise object runs across the whole file, so the hats keep
 * their sequence across stretch boundaries.
 */
#include "tests/engine/pipeline/SyntheticCapture.h"

#include "tests/engine/analysis/AnalysisFixtures.h"

#include <cmath>
#include <cstdint>

namespace tambrelo::test
{

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr int beatsPerBar = 4;

// A fixed pseudo-random sequence, so that captures are the same on every run.
class Noise
{
public:
    float next() noexcept
    {
        // Unsigned 32-bit arithmetic wraps modulo 2^32, so the step is well defined for any state.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits (0 .. 16777215) divided by 2^23 give 0 .. just under 2, so the result
        // lies in [-1, 1).
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }

private:
    std::uint32_t state = 0x2545F491u;
};

// The kick's phase restarts on each beat and the hat's on each eighth. Both decay exponentially
// from their restart, at 30 and 120 per second.
float grooveSample(double t, double beatSeconds, Noise& noise)
{
    const double beatPhase = std::fmod(t, beatSeconds);
    const double eighthPhase = std::fmod(t, beatSeconds / 2.0);
    const double kick = std::exp(-beatPhase * 30.0) * std::sin(twoPi * 55.0 * beatPhase);
    const double hat = std::exp(-eighthPhase * 120.0) * noise.next();
    const double bass = 0.25 * std::sin(twoPi * 110.0 * t);
    return static_cast<float>(0.55 * kick + 0.25 * hat + bass);
}
} // namespace

bool writeSyntheticCapture(const juce::File& file, const std::vector<CaptureStretch>& stretches,
                           double bpm, double sampleRate)
{
    const double beatSeconds = 60.0 / bpm;
    // At 128 bpm and 24000 Hz a bar is 0.46875 s × 4 × 24000 = 45000 samples.
    const auto barSamples =
        static_cast<size_t>(std::llround(beatSeconds * beatsPerBar * sampleRate));
    Noise noise;
    std::vector<float> samples;
    for (const auto& stretch : stretches)
        for (size_t i = 0; i < barSamples * static_cast<size_t>(stretch.bars); ++i)
        {
            // Time comes from the samples already written, so the beat grid runs on unbroken from
            // one stretch into the next.
            const double t = static_cast<double>(samples.size()) / sampleRate;
            samples.push_back(stretch.level * grooveSample(t, beatSeconds, noise));
        }
    return writeMonoWav(file, sampleRate, samples);
}

} // namespace tambrelo::test
