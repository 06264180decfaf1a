#pragma once

#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"

#include <vector>

namespace tambrelo
{

// The user's fill style over a finished arrangement, in place: Syncopated (any metre) reduces
// each bar's fill to up to three short strokes; in 4/4 the "synthpop" feel lays its fixed groove
// over the groove sections, and Tom Fill, Snare Build and Drum Stop replace every fill with one
// figure of their own on the bars that lead into another groove section. Classic keeps the fills.
// Cancelled, it stops at the bar it reached.
void applyFillStyle(DrumArrangement& arrangement, const juce::String& style,
                    const DspControls& controls, const CancelCheck& cancel = {});

// The three steps of applyFillStyle, each over every bar in order.
void applySyncopatedFill(std::vector<BarPattern>& bars, const CancelCheck& cancel = {});
void applySynthpopGroove(std::vector<BarPattern>& bars, const CancelCheck& cancel = {});
void applyTransitionFills(std::vector<BarPattern>& bars, const DspControls& controls,
                          const CancelCheck& cancel = {});

} // namespace tambrelo
