#pragma once

#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"
#include "engine/model/HostMusicalBounds.h"

namespace tambrelo
{

// Every bar that starts within a 300-second capture at the arrangement's tempo and metre, the
// one starting right at its end included (so a capture a hair longer loses nothing), and so
// every bar the analysis measures of such a capture; never fewer than at 128 BPM in 4/4 (161
// bars), at most maxCaptureBars. No arrangement is longer.
int arrangementBarLimit(double bpm, int numerator, int denominator);

// Later sections of a kind other than intro, build, break and outro replay the first section's
// bars (cycling when longer); the first bar of each repeat is varied. A step of
// buildDrumArrangement, run on the generated bars; cancelled, it stops at the bar it reached.
void replayPatternMemory(std::vector<BarPattern>& bars, const CancelCheck& cancel = {});

// One generated bar per bar of the sections (sorted, normalised), repeated sections of a kind
// replaying the first one's bars, then the arrangement passes and the build-into-drop pickup.
// Any section list gives a valid arrangement; an empty one gives no bars. The report is left
// at its default. Cancelled, it returns with the bars made so far.
DrumArrangement buildDrumArrangement(std::vector<ArrangementSection> sections,
                                     const juce::String& style, const DspControls& controls,
                                     const HostMusicalContext& context,
                                     const CancelCheck& cancel = {});

} // namespace tambrelo
