#include "engine/analysis/CaptureAnalysis.h"

#include "engine/analysis/CheckedAudioReader.h"
#include "engine/analysis/SectionLabelling.h"
#include "engine/model/HostMusicalBounds.h"
#include "engine/model/NumberText.h"
#include "engine/model/Numeric.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

namespace tambrelo
{
namespace
{

// Bars of an unreadable capture: the same length as the default arrangement.
constexpr int unreadableCaptureBars = 24;
// Fewer whole bars than this leave nothing to label.
constexpr int minimumAnalysedBars = 5;

// One bar is read into one buffer, whose size is an int.
constexpr juce::int64 maximumBarSamples = std::numeric_limits<int>::max();

// Level envelope windows of 12 ms, kept within a sensible sample count.
constexpr double envelopeWindowSeconds = 0.012;
constexpr int minimumWindowSamples = 128;
constexpr int maximumWindowSamples = 2048;
constexpr double lowBandHz = 180.0;

constexpr float silentMaxRms = 0.000003f;
constexpr float silentMeanRms = 0.000001f;
constexpr double minimumRmsForRatio = 0.000001;
constexpr float minimumRmsRange = 0.000001f;

constexpr float quietPeak = 0.01f;
constexpr float clippedPeak = 0.995f;
constexpr float lowDynamicsShareOfMedian = 0.08f;
constexpr float lowDynamicsFloor = 0.0005f;

// A bar's energy: mostly its level between the capture's 10th and 95th percentiles, partly its
// rank, so that even a flat capture keeps its order.
constexpr float levelShare = 0.7f;
constexpr float rankShare = 0.3f;

const char* const missingFileStatus = "Local analysis fallback: WAV file missing.";
const char* const readerFailedStatus = "Local analysis fallback: WAV reader failed.";
const char* const tooShortStatus = "Local analysis fallback: capture too short for section "
                                   "detection, using duration-based structure.";
const char* const lowEnergyStatus =
    "Local analysis fallback: capture energy too low, using duration-based structure.";
const char* const lowEnergyWarning = "Capture energy is extremely low.";
const char* const noSegmentsStatus = "Local analysis fallback: no reliable segments produced.";
const char* const quietWarning = "Quiet capture; using relative energy normalization.";
const char* const clippedWarning =
    "Clipped or heavily limited capture; using rank-weighted energy normalization.";
const char* const lowDynamicsWarning =
    "Low internal dynamics; using conservative section confidence.";

LocalAnalysisResult fallbackResult(int bars, double durationSeconds, const char* status)
{
    LocalAnalysisResult result;
    result.sections = makeDurationStructure(bars);
    result.durationSeconds = durationSeconds;
    result.bars = bars;
    result.usedFallback = true;
    result.statusText = status;
    return result;
}

// The per-bar working lists of one analysis.
struct BarMeasurements
{
    std::vector<float> rms, lowRms, flux, lowFlux, highRatio;
    std::vector<int> sampleCount;

    void reserve(size_t bars)
    {
        for (auto* list : {&rms, &lowRms, &flux, &lowFlux, &highRatio})
            list->reserve(bars);
        sampleCount.reserve(bars);
    }

    void add(float barRms, float barLowRms, float barFlux, float barLowFlux, float barHighRatio,
             int count)
    {
        rms.push_back(barRms);
        lowRms.push_back(barLowRms);
        flux.push_back(barFlux);
        lowFlux.push_back(barLowFlux);
        highRatio.push_back(barHighRatio);
        sampleCount.push_back(count);
    }

    void addUnreadBar() { add(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0); }

    std::vector<BarFeatures> features(int samplesPerBar, bool usedFallback, bool hasWarning,
                                      const CancelCheck& cancel = {}) const
    {
        return computeBarFeatures(rms, lowRms, flux, lowFlux, highRatio, sampleCount, samplesPerBar,
                                  usedFallback, hasWarning, cancel);
    }
};

// One pass over a bar's samples: level, 180 Hz one-pole low band and its residue, and the
// rises of the windowed mean level. Mono is the mean of the channels read.
template <bool stereo>
void measureBar(const float* left, const float* right, int n, int window, double a, double& peak,
                BarMeasurements& out)
{
    const double b = 1.0 - a;
    double low = 0.0;
    double sumX2 = 0.0, sumLow2 = 0.0, sumHigh2 = 0.0;
    double flux = 0.0, lowFlux = 0.0, previousAbs = 0.0, previousLowAbs = 0.0;
    double barPeak = peak;

    for (int windowStart = 0; windowStart < n; windowStart += window)
    {
        const int windowEnd = windowStart + std::min(window, n - windowStart);
        double sumAbs = 0.0, sumLowAbs = 0.0;
        for (int i = windowStart; i < windowEnd; ++i)
        {
            const double x = stereo ? (static_cast<double>(left[i]) + right[i]) * 0.5
                                    : static_cast<double>(left[i]);
            low = low * a + b * x;
            const double high = x - low;
            sumX2 += x * x;
            sumLow2 += low * low;
            sumHigh2 += high * high;
            sumAbs += std::abs(x);
            sumLowAbs += std::abs(low);
            barPeak = std::max(barPeak, std::abs(x));
        }
        const double count = static_cast<double>(windowEnd - windowStart);
        const double meanAbs = sumAbs / count;
        const double meanLowAbs = sumLowAbs / count;
        if (windowStart > 0)
        {
            flux += std::max(meanAbs - previousAbs, 0.0);
            lowFlux += std::max(meanLowAbs - previousLowAbs, 0.0);
        }
        previousAbs = meanAbs;
        previousLowAbs = meanLowAbs;
    }

    peak = barPeak;
    const double samples = std::max(n, 1);
    const double rms = n > 0 ? std::sqrt(sumX2 / samples) : 0.0;
    const double lowRms = n > 0 ? std::sqrt(sumLow2 / samples) : 0.0;
    const double highRms = n > 0 ? std::sqrt(sumHigh2 / samples) : 0.0;
    out.add(static_cast<float>(rms), static_cast<float>(lowRms), static_cast<float>(flux),
            static_cast<float>(lowFlux),
            static_cast<float>(highRms / std::max(rms, minimumRmsForRatio)), n);
}

// A float WAV may carry NaN or infinite samples; they are read as silence so that nothing
// downstream (sorting, filtering, sums) sees a non-finite value.
void silenceNonFiniteSamples(juce::AudioBuffer<float>& buffer, int n)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* samples = buffer.getWritePointer(ch);
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(samples[i]))
                samples[i] = 0.0f;
    }
}

const char* warningFor(float peak, float p10, float p50, float p95)
{
    const float range = std::max(p95 - p10, minimumRmsRange);
    if (peak < quietPeak)
        return quietWarning;
    if (peak >= clippedPeak)
        return clippedWarning;
    if (std::max(p50 * lowDynamicsShareOfMedian, lowDynamicsFloor) > range)
        return lowDynamicsWarning;
    return nullptr;
}

} // namespace

double secondsPerBar(const HostMusicalContext& context)
{
    const auto normal = normaliseMusicalContext(context);
    return 60.0 / normal.bpm * normal.numerator * (4.0 / normal.denominator);
}

LocalAnalysisResult analyseCaptureLocally(const juce::File& wavFile,
                                          const HostMusicalContext& context,
                                          const DspControls& controls, const CancelCheck& cancel)
{
    if (!wavFile.existsAsFile())
        return fallbackResult(unreadableCaptureBars, 0.0, missingFileStatus);

    const auto reader = createCheckedAudioReader(wavFile);
    if (reader == nullptr)
        return fallbackResult(unreadableCaptureBars, 0.0, readerFailedStatus);
    return analyseCaptureReader(*reader, context, controls, cancel);
}

LocalAnalysisResult analyseCaptureReader(juce::AudioFormatReader& reader,
                                         const HostMusicalContext& context,
                                         const DspControls& controls, const CancelCheck& cancel)
{
    if (reader.lengthInSamples <= 0 || !isAnalysableSampleRate(reader.sampleRate))
        return fallbackResult(unreadableCaptureBars, 0.0, readerFailedStatus);

    const double sampleRate = reader.sampleRate;
    // Lowered when the file turns out to hold less than it did when it was opened.
    juce::int64 length = reader.lengthInSamples;
    const double durationSeconds = static_cast<double>(length) / sampleRate;
    const double barSeconds = secondsPerBar(context);
    const double barCount = std::ceil(durationSeconds / barSeconds);
    const int bars = barCount >= static_cast<double>(INT_MAX)
                         ? INT_MAX
                         : std::max(static_cast<int>(barCount), 1);

    // No capture holds more bars (maxCaptureBars). A file of more (a terabyte of 8-bit audio at
    // 1 kHz makes 5.9e8 at 128 BPM) is not one the engine can hold: it takes the reader-failed
    // fallback before a sample is read.
    if (bars > maxCaptureBars)
        return fallbackResult(unreadableCaptureBars, 0.0, readerFailedStatus);
    if (bars < minimumAnalysedBars || minimumAnalysedBars * barSeconds > durationSeconds)
        return fallbackResult(bars, durationSeconds, tooShortStatus);

    // A bar is at most a fifth of the samples the file really holds here; only a file of many
    // gigabytes could hold bars too long for one buffer.
    const auto samplesPerBar = static_cast<juce::int64>(std::llround(barSeconds * sampleRate));
    if (samplesPerBar > maximumBarSamples)
        return fallbackResult(unreadableCaptureBars, 0.0, readerFailedStatus);
    const int channels = std::clamp(static_cast<int>(reader.numChannels), 1, 2);
    const int window = std::clamp(roundHalfAway(envelopeWindowSeconds * sampleRate),
                                  minimumWindowSamples, maximumWindowSamples);
    const double a = std::exp(-2.0 * juce::MathConstants<double>::pi * lowBandHz / sampleRate);

    BarMeasurements measured;
    measured.reserve(static_cast<size_t>(bars));
    juce::AudioBuffer<float> buffer(channels, static_cast<int>(std::min(samplesPerBar, length)));
    double peakLevel = 0.0;

    for (int bar = 0; bar < bars; ++bar)
    {
        if (cancel.cancelled())
            return {};
        const juce::int64 start = bar * samplesPerBar;
        if (start >= length)
        {
            measured.addUnreadBar();
            continue;
        }
        int n = 0;
        bool read = false;
        // A read that reaches past the end of a file that has shrunk fails and lowers the
        // reader's length to what is still there: the bar gets those samples, and the bars
        // after it none.
        do
        {
            length = std::min(length, reader.lengthInSamples);
            if (start >= length)
                break;
            n = static_cast<int>(std::min(length - start, samplesPerBar));
            buffer.setSize(channels, n, false, false, true);
            buffer.clear(); // setSize keeps the previous bar's samples when the size is unchanged
            read = reader.read(buffer.getArrayOfWritePointers(), channels, start, n);
        } while (!read && reader.lengthInSamples < length);
        if (!read)
        {
            measured.addUnreadBar();
            continue;
        }
        if (reader.usesFloatingPointData)
            silenceNonFiniteSamples(buffer, n);

        if (channels == 2)
            measureBar<true>(buffer.getReadPointer(0), buffer.getReadPointer(1), n, window, a,
                             peakLevel, measured);
        else
            measureBar<false>(buffer.getReadPointer(0), nullptr, n, window, a, peakLevel, measured);
    }

    // At the bar bound each step below takes up to a tenth of a second: asked between them.
    if (cancel.cancelled())
        return {};
    const float peak = static_cast<float>(peakLevel);
    const int spb = static_cast<int>(samplesPerBar);
    const auto& rms = measured.rms;
    const float maxRms = *std::max_element(rms.begin(), rms.end());
    double rmsSum = 0.0;
    for (float r : rms)
        rmsSum += r;
    const float meanRms = static_cast<float>(rmsSum / static_cast<double>(rms.size()));

    if (maxRms < silentMaxRms || meanRms < silentMeanRms)
    {
        auto result = fallbackResult(bars, durationSeconds, lowEnergyStatus);
        result.hasWarning = true;
        result.warningText = lowEnergyWarning;
        result.barFeatures = measured.features(spb, true, true);
        return result;
    }

    auto sorted = rms;
    std::sort(sorted.begin(), sorted.end());
    const float p10 = percentile(sorted, 0.1f);
    const float p50 = percentile(sorted, 0.5f);
    const float p95 = percentile(sorted, 0.95f);
    const float range = std::max(p95 - p10, minimumRmsRange);

    LocalAnalysisResult result;
    result.durationSeconds = durationSeconds;
    result.bars = bars;
    if (const char* warning = warningFor(peak, p10, p50, p95))
    {
        result.hasWarning = true;
        result.warningText = warning;
    }

    std::vector<float> energies;
    energies.reserve(rms.size());
    const float barTotal = static_cast<float>(rms.size());
    for (float r : rms)
    {
        const auto rank = std::upper_bound(sorted.begin(), sorted.end(), r) - sorted.begin();
        energies.push_back(clampUnit(levelShare * clampUnit((r - p10) / range) +
                                     rankShare * static_cast<float>(rank) / barTotal));
    }

    if (cancel.cancelled())
        return {};
    result.sections = labelBarsIntoSections(energies, controls);
    if (cancel.cancelled())
        return {};
    if (!result.sections.empty())
    {
        relabelSectionEdges(result.sections, bars);
        mergeAdjacentSections(result.sections);
    }

    if (result.sections.empty())
    {
        result.sections = makeDurationStructure(bars);
        result.usedFallback = true;
        result.barFeatures = measured.features(spb, true, result.hasWarning);
        result.statusText = noSegmentsStatus;
        return result;
    }

    result.barFeatures = measured.features(spb, false, result.hasWarning, cancel);
    if (cancel.cancelled())
        return {};
    result.statusText << "Local analysis complete: " << bars << " bars, "
                      << static_cast<int>(result.sections.size()) << " segments, peak RMS "
                      << decimalText(maxRms, 5) << ", peak level " << decimalText(peak, 3)
                      << ", noise floor " << decimalText(p10, 5);
    if (result.hasWarning)
        result.statusText << ", warning: " << result.warningText;
    result.statusText << ".";
    return result;
}

} // namespace tambrelo
