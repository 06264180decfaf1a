/*
 * Turns a stored state number into the enum and into the status line that the editor shows; the
 * enum overload forwards to the int one.
 */
#include "processor/capture/CaptureState.h"

namespace tambrelo
{

CaptureState captureStateFromInt(int value) noexcept
{
    if (value < static_cast<int>(CaptureState::armed) ||
        value > static_cast<int>(CaptureState::error))
        return CaptureState::idle;
    return static_cast<CaptureState>(value);
}

juce::String getStatusTextForState(int state)
{
    switch (state)
    {
    case 0:
        return "Scan audio -> Generate MIDI.";
    case 1:
        return "Armed. Press Play in your DAW.";
    case 2:
        return "Listening...";
    case 3:
        return "Analyzing your track...";
    case 4:
    // Both generation states share one text, so queued and running look the same.
    case 5:
        return "Generating drums...";
    case 6:
        return "MIDI ready. Hold and drag into your DAW.";
    case 7:
        return "Something went wrong. Press Scan Audio to try again.";
    default:
        return {};
    }
}

juce::String getStatusTextForState(CaptureState state)
{
    return getStatusTextForState(static_cast<int>(state));
}

} // namespace tambrelo
