#pragma once

#include "engine/analysis/BarFeatures.h"
#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace juce
{
class AudioFormatReader;
}

namespace tambrelo
{

// What one capture WAV tells about the song: always complete, even when the file was unusable.
struct LocalAnalysisResult
{
    std::vector<ArrangementSection> sections; // bar order, covering bars 0..bars
    std::vector<BarFeatures> barFeatures;     // empty when nothing was measured
    double durationSeconds = 0.0;             // 0 when the file was not read
    int bars = 0;
    bool usedFallback = false; // the sections are the duration-based structure
    bool hasWarning = false;
    juce::String statusText;
    juce::String warningText;
};

// The rates audio is really recorded at: the 180 Hz low band needs well over 360 Hz, and no
// audio interface or host runs above 768 kHz. Outside them the rate is damage (at 1 Hz, 8 KB
// of samples would be over an hour of bars), and a capture at such a rate cannot be analysed.
constexpr double minimumAnalysedSampleRate = 1000.0;
constexpr double maximumAnalysedSampleRate = 768000.0;

// Whether a capture at this rate can be analysed: from minimumAnalysedSampleRate to
// maximumAnalysedSampleRate, so never for a rate that is not a number.
constexpr bool isAnalysableSampleRate(double rate) noexcept
{
    return rate >= minimumAnalysedSampleRate && rate <= maximumAnalysedSampleRate;
}

// Length of one bar at the host's tempo and metre (128 BPM and 4/4 where they are missing;
// a tempo that isUsableHostTempo rejects, or a part of the metre that isUsableMetreNumerator
// or isUsableMetreDenominator rejects, counts as missing).
double secondsPerBar(const HostMusicalContext& context);

// Reads the capture one bar at a time, measures every bar and labels the sections. Never
// fails: a missing, unreadable, short or silent capture gives a fallback result that says why,
// as does a file of more bars than the longest capture can hold (the reader-failed one).
// Cancelled, it returns an empty result.
LocalAnalysisResult analyseCaptureLocally(const juce::File& wavFile,
                                          const HostMusicalContext& context,
                                          const DspControls& controls,
                                          const CancelCheck& cancel = {});

// The same on a reader already open on the capture (analyseCaptureLocally's checked reader).
// Where a read fails and the reader's length drops (the file has shrunk since it was opened),
// the bar being read gets the samples that are still there and the bars after it none, as
// bars past the end of the file.
LocalAnalysisResult analyseCaptureReader(juce::AudioFormatReader& reader,
                                         const HostMusicalContext& context,
                                         const DspControls& controls,
                                         const CancelCheck& cancel = {});

} // namespace tambrelo
