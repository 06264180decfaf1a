#pragma once

#include "engine/model/CancelCheck.h"
#include "engine/songmap/BarDecision.h"
#include "engine/songmap/SongMapBar.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace tambrelo
{

// One decision per bar, in order, each from its own bar alone. Cancelled, it returns the
// decisions made so far.
std::vector<BarDecision> scoreBarDecisions(const std::vector<SongMapBar>& bars, bool usedFallback,
                                           bool hasWarning, const CancelCheck& cancel = {});

BarDecision scoreBarDecision(const SongMapBar& bar, bool usedFallback, bool hasWarning);

// The energy a section kind implies at a position 0..1 through the section.
float sectionKindEnergy(const juce::String& label, float positionInSection);

// A trusted, strong first bar of a groove section.
bool isPeakBar(const SongMapBar& bar);

// 1 for a silent or sparse bar, 0.72 for a faint intro or outro bar, else 0.
float sparseBarWeight(const SongMapBar& bar);

// 0 when not finite, else clamped to -1..1.
float clampSigned(float x) noexcept;

} // namespace tambrelo
