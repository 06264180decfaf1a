/*
 * Maps the processor's integer capture state to what the window shows: whether scan and the
 * choosers are enabled, the scan caption, the status line and the recording LED. It also turns a
 * peak level into a count of lit meter segments.
 */
#include "editor/window/RefreshRules.h"

#include "editor/look/SharedTexts.h"
#include "processor/capture/CaptureState.h"

#include <algorithm>
#include <cmath>

namespace tambrelo
{

bool scanEnabledInState(int state) noexcept
{
    switch (captureStateFromInt(state))
    {
    case CaptureState::analyzing:
    case CaptureState::generatingQueued:
    case CaptureState::generating:
        return false;
    default:
        return true;
    }
}

bool choosersEnabledInState(int state) noexcept
{
    const auto s = captureStateFromInt(state);
    // Armed and listening leave the choosers off, although scan stays enabled in those states.
    return s == CaptureState::idle || s == CaptureState::ready || s == CaptureState::error;
}

juce::String scanCaptionForState(int state)
{
    switch (captureStateFromInt(state))
    {
    case CaptureState::armed:
        return "CANCEL SCAN";
    case CaptureState::listening:
        return "STOP CAPTURE";
    case CaptureState::analyzing:
    case CaptureState::generatingQueued:
    case CaptureState::generating:
        return analyzingText;
    default:
        return "SCAN AUDIO";
    }
}

juce::String statusLineForState(int state, double capturedSeconds)
{
    switch (captureStateFromInt(state))
    {
    case CaptureState::armed:
        return waitingForAudioText;
    case CaptureState::listening:
        return recTimeText(capturedSeconds);
    default:
        return {};
    }
}

bool recLedShownInState(int state) noexcept
{
    return captureStateFromInt(state) == CaptureState::listening;
}

int meterSegmentsForLevel(float level) noexcept
{
    constexpr float floorDb = -60.0f;
    const float db = level > 0.0f ? std::max(20.0f * std::log10(level), floorDb) : floorDb;
    // A level of 1 is 0 dB and lights (0 + 60) * 8 / 60 = 8. A level of 0.1 is -20 dB, giving 40 *
    // 8 / 60 = 5.33, which rounds up to 6. Zero or negative input takes the -60 dB floor and
    // lights none, and above 1 the clamp holds the count at 8.
    const float lit = std::ceil((db - floorDb) * static_cast<float>(meterSegmentCount) / -floorDb);
    return std::clamp(static_cast<int>(lit), 0, meterSegmentCount);
}

} // namespace tambrelo
