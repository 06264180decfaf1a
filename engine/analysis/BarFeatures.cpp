/*
 * Turns per-bar measurements into 0..1 features. Each list is normalised against its own 10th to
 * 95th percentile spread, and levels are also placed on a dB scale against fixed references. The
 * two are blended, then scaled by how much of the bar was read. percentileAt serves both
 * normaliseByPercentiles and percentile, which adds the empty-list guard. Cancellation is asked
 * between sorts and once per bar.
 */
#include "engine/analysis/BarFeatures.h"

#include "engine/model/Numeric.h"

#include <algorithm>
#include <cmath>

namespace tambrelo
{
namespace
{

constexpr float lowPercentile = 0.1f;
constexpr float highPercentile = 0.95f;
// Keeps hi - lo positive for a flat list, so all values 0.3 map to 0 rather than dividing by zero.
constexpr float minimumPercentileSpan = 0.000001f;

// Levels are measured in dB above this floor (-72 dBFS maps to 0).
constexpr float levelFloorDb = 72.0f;
constexpr float minimumLevel = 0.000001f;
constexpr float minimumReference = 0.00001f;

// Full-scale references of a typical mix's bar RMS and low-band RMS.
constexpr float rmsReference = 0.18f;
constexpr float lowRmsReference = 0.08f;
constexpr float signalFloorRms = 0.000001f;

// A list shorter than rms reads as 0 for the bars past its end.
float valueAt(const std::vector<float>& values, size_t i)
{
    return i < values.size() ? values[i] : 0.0f;
}

} // namespace

float percentileAt(const std::vector<float>& sorted, float q)
{
    const int last = static_cast<int>(sorted.size()) - 1;
    // The list must not be empty. With 11 values, q 0.95 gives 9.5, which rounds half away to 10,
    // and q 0.1 gives index 1.
    const int index = std::clamp(roundHalfAway(static_cast<float>(last) * q), 0, last);
    return sorted[static_cast<size_t>(index)];
}

float percentile(const std::vector<float>& sorted, float q)
{
    return sorted.empty() ? 0.0f : percentileAt(sorted, q);
}

std::vector<float> normaliseByPercentiles(std::vector<float> values)
{
    if (values.empty())
        return values;

    // Cleaned before the sort, so that sorting never compares NaN.
    for (auto& v : values)
        if (!std::isfinite(v) || v < 0.0f)
            v = 0.0f;

    auto sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const float lo = percentileAt(sorted, lowPercentile);
    const float hi = std::max(percentileAt(sorted, highPercentile), lo + minimumPercentileSpan);

    // Values below lo become 0 and values above hi become 1.
    for (auto& v : values)
        v = clampUnit((v - lo) / (hi - lo));
    return values;
}

float relativeDbLevel(float value, float reference)
{
    const float v = std::isfinite(value) ? value : 0.0f;
    // A value of 0.018 against 0.18 gives about 37.1 / 57.1 ≈ 0.65. A value of 0 floors at -48 and
    // clamps to 0.
    const float level = 20.0f * std::log10(std::max(v, minimumLevel)) + levelFloorDb;
    const float full =
        std::max(20.0f * std::log10(std::max(reference, minimumReference)) + levelFloorDb, 1.0f);
    return clampUnit(level / full);
}

std::vector<BarFeatures>
computeBarFeatures(const std::vector<float>& rms, const std::vector<float>& lowRms,
                   const std::vector<float>& flux, const std::vector<float>& lowFlux,
                   const std::vector<float>& highRatio, const std::vector<int>& sampleCount,
                   int samplesPerBar, bool usedFallback, bool hasWarning, const CancelCheck& cancel)
{
    std::vector<BarFeatures> features(rms.size());
    // Each sorts a copy of its list, some hundredths of a second at the bar bound.
    const auto nRms = normaliseByPercentiles(rms);
    const auto nLowRms = normaliseByPercentiles(lowRms);
    const auto nFlux = normaliseByPercentiles(flux);
    // Returning here leaves every record at its zero defaults.
    if (cancel.cancelled())
        return features;
    const auto nLowFlux = normaliseByPercentiles(lowFlux);
    const auto nHigh = normaliseByPercentiles(highRatio);

    for (size_t i = 0; i < rms.size() && !cancel.cancelled(); ++i)
    {
        const int count = i < sampleCount.size() ? sampleCount[i] : 0;
        // With samplesPerBar of 0 or less, coverage is all or nothing. Otherwise 480 of 960
        // samples gives 0.5, halving energy, motion and lowBand.
        float coverage = count > 0 ? 1.0f : 0.0f;
        if (samplesPerBar > 0)
            coverage = clampUnit(static_cast<float>(count) / static_cast<float>(samplesPerBar));

        const float rmsLevel = relativeDbLevel(rms[i], rmsReference);
        const float lowLevel = relativeDbLevel(valueAt(lowRms, i), lowRmsReference);

        auto& f = features[i];
        f.hasSignal = count > 0 && rms[i] > signalFloorRms;
        f.energy = clampUnit((0.58f * valueAt(nRms, i) + 0.42f * rmsLevel) * coverage);
        f.motion = clampUnit((0.76f * valueAt(nFlux, i) + 0.24f * f.energy) * coverage);
        f.lowBand =
            clampUnit((0.6f * valueAt(nLowFlux, i) + 0.2f * valueAt(nLowRms, i) + 0.2f * lowLevel) *
                      coverage);
        // Coverage reaches density and brightness only through the features they blend.
        f.density = clampUnit(0.48f * f.energy + 0.34f * f.motion + 0.18f * f.lowBand);
        f.brightness = clampUnit(0.52f * valueAt(nHigh, i) + 0.26f * f.energy + 0.22f * f.motion);
        // The parts add up to at most 1.0. A fallback with a warning, full coverage and signal
        // gets 0.76.
        f.confidence = clampUnit(0.46f * coverage + (f.hasSignal ? 0.28f : 0.0f) +
                                 (usedFallback ? 0.0f : 0.14f) + (hasWarning ? 0.02f : 0.12f));
    }
    return features;
}

} // namespace tambrelo
