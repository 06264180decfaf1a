#include "engine/preview/SongMapGeneration.h"

#include "engine/arrangement/ArrangementBuilder.h"
#include "engine/arrangement/ArrangementReport.h"
#include "engine/passes/FillStylePass.h"
#include "engine/preview/SectionRefinement.h"
#include "engine/preview/SongMapSilence.h"
#include "engine/preview/SongMapTransitions.h"
#include "engine/preview/SongMapVariation.h"

namespace tambrelo
{

DrumArrangement generateFromSongMap(std::vector<ArrangementSection> sections,
                                    const juce::String& style, const DspControls& controls,
                                    const HostMusicalContext& context,
                                    const std::vector<BarDecision>& decisions)
{
    auto arrangement = buildDrumArrangement(
        refineSectionsWithSongMap(std::move(sections), decisions), style, controls, context);
    applySongMapTransitions(arrangement.bars, decisions);
    applySongMapVariationPass(arrangement.bars, decisions);
    applySongMapSilencePass(arrangement.bars, decisions);
    applyFillStyle(arrangement, style, controls);
    arrangement.report = buildArrangementReport(arrangement);
    return arrangement;
}

} // namespace tambrelo
