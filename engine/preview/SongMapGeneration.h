#pragma once

#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"
#include "engine/songmap/BarDecision.h"

#include <vector>

namespace tambrelo
{

// The "Preview" generator: the song map's decisions refine the sections, the arrangement is
// built from them, reshaped bar by bar (transitions, variation, silence), given its fill style
// and its report. The report is made also when there are no bars. Deterministic. Cancelled,
// it returns an unfinished arrangement.
DrumArrangement generateFromSongMap(std::vector<ArrangementSection> sections,
                                    const juce::String& style, const DspControls& controls,
                                    const HostMusicalContext& context,
                                    const std::vector<BarDecision>& decisions,
                                    const CancelCheck& cancel = {});

} // namespace tambrelo
