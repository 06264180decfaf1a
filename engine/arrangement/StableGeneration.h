#pragma once

#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"

namespace tambrelo
{

// The "Stable" generation: the arrangement of the sections alone, its fill style applied, and
// its report when it has bars (an arrangement without bars keeps the default report).
// Cancelled, it returns an unfinished arrangement.
DrumArrangement generateFromSections(std::vector<ArrangementSection> sections,
                                     const juce::String& style, const DspControls& controls,
                                     const HostMusicalContext& context,
                                     const CancelCheck& cancel = {});

} // namespace tambrelo
