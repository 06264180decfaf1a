#pragma once

#include "engine/model/CancelCheck.h"

#include <vector>

namespace tambrelo
{

// One bar's measurement against the whole capture; every float is 0..1.
struct BarFeatures
{
    float energy = 0.0f;     // loudness against the capture
    float motion = 0.0f;     // movement of the level envelope within the bar
    float lowBand = 0.0f;    // activity below about 180 Hz
    float density = 0.0f;    // weighted mix of the three above
    float brightness = 0.0f; // share of energy above the low band
    float confidence = 0.0f; // how far the measurement can be trusted
    bool hasSignal = false;  // samples were read and the RMS is above the floor
};

// The element at round((n - 1) x q) of an ascending list; 0 for an empty list.
float percentile(const std::vector<float>& sorted, float q);

// As percentile, for a list known not to be empty.
float percentileAt(const std::vector<float>& sorted, float q);

// Maps each value between the list's 10th and 95th percentiles onto 0..1; non-finite and
// negative values count as 0.
std::vector<float> normaliseByPercentiles(std::vector<float> values);

// The value's level in dB above -72 dBFS, as a share of the reference's (clamped to 0..1).
float relativeDbLevel(float value, float reference);

// One record per entry of `rms`; a bar whose `sampleCount` falls short of `samplesPerBar`
// has its level features scaled down and its confidence lowered. Cancelled, it returns records
// not all measured.
std::vector<BarFeatures>
computeBarFeatures(const std::vector<float>& rms, const std::vector<float>& lowRms,
                   const std::vector<float>& flux, const std::vector<float>& lowFlux,
                   const std::vector<float>& highRatio, const std::vector<int>& sampleCount,
                   int samplesPerBar, bool usedFallback, bool hasWarning,
                   const CancelCheck& cancel = {});

} // namespace tambrelo
