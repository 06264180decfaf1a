#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// Where a scan is on its way from the first armed block to a MIDI file. The values are stored
// in an atomic int by the processor and shown by the editor, so they are fixed.
enum class CaptureState : int
{
    idle = 0,
    armed = 1,
    listening = 2,
    analyzing = 3,
    generatingQueued = 4,
    generating = 5,
    ready = 6,
    error = 7
};

// A stored value outside 1..7 reads as idle.
CaptureState captureStateFromInt(int value) noexcept;

// The text shown for a state while no more specific message replaces it; empty for a value
// outside 0..7.
juce::String getStatusTextForState(int state);
juce::String getStatusTextForState(CaptureState state);

// One realtime block's view of the host's play head. Unset parts stay false or 0; `valid` is
// false when there was no play head or it gave no position for the block.
struct PlayHeadReading
{
    bool valid = false;
    bool isPlaying = false;
    bool hasBpm = false;
    double bpm = 0.0;
    bool hasTimeSignature = false;
    int numerator = 0;
    int denominator = 0;
};

} // namespace tambrelo
