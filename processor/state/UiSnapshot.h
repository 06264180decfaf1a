#pragma once

#include "engine/model/EngineRecords.h"
#include "processor/capture/CaptureState.h"

#include <juce_core/juce_core.h>

namespace tambrelo
{

// What the editor shows, copied from the processor in one go on every tick of its timer.
struct UiSnapshot
{
    int state = 0; // CaptureState
    juce::String statusText;
    juce::File generatedMidi;
    double capturedSeconds = 0.0;
    float inputLevel = 0.0f;
    bool midiReady = false;
    juce::String hostContextText;
    ArrangementReport report;
};

// The meter falls to 0 once the host has not called the audio processing for this long.
constexpr juce::uint32 meterHoldMs = 250;

// The input level to show: the stored peak while blocks keep coming, else 0. The difference of
// the two millisecond counters is taken modulo 2^32, so the counter's wrap does no harm.
float shownInputLevel(float storedLevel, juce::uint32 nowMs, juce::uint32 lastCallbackMs) noexcept;

// "128 BPM - 3/4", "-- BPM - --/--" with nothing known. The stored host values count where
// they are above 0; a valid play-head reading overrides the parts it carries.
juce::String hostContextText(double storedBpm, int storedNumerator, int storedDenominator,
                             const PlayHeadReading& reading);

// A file worth handing out: it exists as a file and holds at least one byte.
bool isNonEmptyFile(const juce::File& file);

} // namespace tambrelo
