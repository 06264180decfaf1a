#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// What the window shows for a capture state; the refresh applies these every 41 ms.

// Enabled while it can act: idle, armed, listening, MIDI ready and error (not while working).
bool scanEnabledInState(int state) noexcept;

// The feel and fill-style choosers: idle, MIDI ready and error.
bool choosersEnabledInState(int state) noexcept;

// "CANCEL SCAN", "STOP CAPTURE", the analyzing text or "SCAN AUDIO".
juce::String scanCaptionForState(int state);

// "WAITING FOR AUDIO" while armed, "REC mm:ss" while listening, else empty.
juce::String statusLineForState(int state, double capturedSeconds);

bool recLedShownInState(int state) noexcept;

// Lit INPUT segments (0..8) for a peak level: 7.5 dB per segment above -60 dB.
int meterSegmentsForLevel(float level) noexcept;

constexpr int meterSegmentCount = 8;

} // namespace tambrelo
