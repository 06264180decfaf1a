#pragma once

#include "engine/model/EngineRecords.h"

namespace tambrelo
{

// The longest capture the processor records.
constexpr double maxCaptureSeconds = 300.0;

// Hard ceiling on the bar count for absurd host tempi (a 300-second capture at 128 BPM in 4/4
// is 160 bars; the ceiling is reached above about 13,000 BPM).
constexpr int maxArrangementBars = 16384;

// Every bar that starts within a 300-second capture at the arrangement's tempo and metre, the
// one starting right at its end included (so a capture a hair longer loses nothing); never fewer
// than at 128 BPM in 4/4 (161 bars), at most maxArrangementBars. No arrangement is longer.
int arrangementBarLimit(double bpm, int numerator, int denominator);

// Later sections of a kind other than intro, build, break and outro replay the first section's
// bars (cycling when longer); the first bar of each repeat is varied. A step of
// buildDrumArrangement, run on the generated bars.
void replayPatternMemory(std::vector<BarPattern>& bars);

// One generated bar per bar of the sections (sorted, normalised), repeated sections of a kind
// replaying the first one's bars, then the arrangement passes and the build-into-drop pickup.
// Any section list gives a valid arrangement; an empty one gives no bars. The report is left
// at its default.
DrumArrangement buildDrumArrangement(std::vector<ArrangementSection> sections,
                                     const juce::String& style, const DspControls& controls,
                                     const HostMusicalContext& context);

} // namespace tambrelo
