#pragma once

#include "engine/model/EngineRecords.h"
#include "engine/style/StyleProfile.h"

namespace tambrelo
{

// One generated bar before it becomes a BarPattern.
struct GeneratedBar
{
    juce::String description; // section text + " / " + variant letter
    juce::String patternId;
    juce::String variantLetter;
    HitList hits; // shaped, in list order
};

// Whether a bar ends in a fill: always at a section end (intros and breaks only there), else by
// the FILLS control on odd offsets, every fourth bar and the last bar; outros never mid-section.
bool shouldPlaceFill(const juce::String& canonicalLabel, int offset, int length, bool sectionEnd,
                     const DspControls& controls);

// The drum content of one bar. bar is the absolute bar index inside section; nextLabel is the
// raw label of the following section on a section end, else empty; variantLetter is "A".."D"
// (any other text plays as "A").
GeneratedBar generateBar(const ArrangementSection& section, int bar, bool sectionEnd,
                         const StyleProfile& profile, const juce::String& variantLetter,
                         const juce::String& nextLabel, const DspControls& controls,
                         const BarPlan& plan);

} // namespace tambrelo
