#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// Status texts that several views show.
inline const juce::String waitingForAudioText{"WAITING FOR AUDIO"};
inline const juce::String analyzingText{juce::CharPointer_UTF8("ANALYZING\xe2\x80\xa6")};
inline const juce::String defaultHintText{
    "TIP: SCAN A SECTION WITH A BUILD OR DROP FOR BEST RESULTS"};

// Slider properties through which each knob carries its end captions.
inline const juce::Identifier knobLowText{"knobLowText"};
inline const juce::Identifier knobHighText{"knobHighText"};

// "REC mm:ss" from whole seconds (truncated; negative as 0).
juce::String recTimeText(double seconds);

// "m:ss" from the seconds rounded to the nearest second (negative as 0).
juce::String timeText(double seconds);

// "Version 2.1.0".
juce::String versionText();

// The word shown for a report's confidence: "medium/high", "medium" or "low".
juce::String confidenceText(const juce::String& confidence);

} // namespace tambrelo
