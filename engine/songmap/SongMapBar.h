#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// One bar of the song map: its section, its measured (or assumed) features, where it sits in
// its section and phrase, and how far the analysis behind it can be trusted.
struct SongMapBar
{
    int barIndex = 0;
    juce::String label;         // canonical label of the bar's section
    float sectionEnergy = 0.0f; // 0..1
    float energy = 0.0f;        // 0..1
    float motion = 0.0f;
    float lowBand = 0.0f;
    float density = 0.0f;
    float brightness = 0.0f;
    float positionInSection = 0.0f;  // 0 on the section's first bar, 1 on its last
    float phrasePosition = 0.0f;     // 0..1 through the bar's 4- or 8-bar phrase
    int barsToSectionEnd = 0;        // bars after this one in the same section
    float transitionStrength = 0.0f; // 0 inside a section
    float repetitionWeight = 0.0f;   // 1 on a section's first bar, then lower
    float confidence = 0.0f;
    float sectionConfidence = 0.0f;
    float gridConfidence = 0.0f;
    float detailConfidence = 0.0f;
};

} // namespace tambrelo
