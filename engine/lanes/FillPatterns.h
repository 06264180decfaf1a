#pragma once

#include "engine/model/EngineRecords.h"
#include "engine/style/StyleProfile.h"

namespace tambrelo
{

// Short figures that end a bar: pickups, phrase-end fills, rolls and the section-end fill. They
// come back with isFill false; the bar generator marks the ones it uses as fills.

// Snare pickups of a build: four strokes above intensity 0.82, else two.
HitList makeSnarePickups(float intensity);

// Percussion and tom figure of a build bar, variant (a + b) mod 4.
HitList makePercTomFill(int a, int b);

// Phrase-end fill of a drop bar.
HitList makeTomPercFill(int variant);

// Phrase-end fill of a verse bar; lifted plays it loud (toms in variant 0), else as ghost notes.
HitList makeSnareFill(int variant, bool lifted);

HitList makeSnareRoll(int seed);

// Eight rising strokes into a drop, on "tom_2" for an odd seed and "snare" for an even one.
HitList makeSnareTomRoll(int seed);

// The fill at the end of a section; nextLabel is canonicalised here (empty counts as "verse").
HitList makeFill(const juce::String& sectionLabel, int seed, const juce::String& nextLabel,
                 const StyleProfile& profile);

// A closing hat (and, outside intros, the start of a fill) so that a bar is never silent.
HitList makeBarTailAccent(const juce::String& sectionLabel, int seed, const StyleProfile& profile);

} // namespace tambrelo
