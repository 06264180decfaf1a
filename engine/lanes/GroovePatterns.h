#pragma once

#include "engine/model/EngineRecords.h"

namespace tambrelo
{

// The fixed grooves of one lane family for one bar. Keys pick variant key mod n; the hits come
// back raw (shaping scales and clamps them) and in a fixed order that shaping relies on.

// Families: "trap", "acoustic" and every other style.
HitList makeKickPattern(const juce::String& style, int variant);
HitList makeSnarePattern(const juce::String& style, int variant);

// Modes "sparse", "build", "drop", "verse-variant", "outro"; any other mode plays the verse hats.
// "trap", "acoustic" and "pop" replace some modes with lists of their own.
HitList makeHatPattern(const juce::String& style, const juce::String& mode, int seed);

// Percussion of "verse", "verse-variant", "drop" and "outro" sections (others get none), variant
// (a + b) mod n, velocities scaled by the MOVEMENT control.
HitList makePercPattern(const juce::String& sectionLabel, int a, int b,
                        const DspControls& controls);

// Kicks that thicken as a build rises (intensity 0..1).
HitList makeBuildKicks(float intensity, int seed);

// The crash on a section's first bar; on any other bar a placeholder with an empty lane, which
// shaping drops, so that the hits after it keep their places in the list.
DrumHit makeCrashHit(int bar, int sectionStartBar);

} // namespace tambrelo
