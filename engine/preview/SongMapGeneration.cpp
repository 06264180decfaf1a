/*
 * Runs the preview pipeline in a fixed order. The sections are refined, the arrangement is built
 * from them, and the bar passes apply transitions, then variation, then silence. Fill style comes
 * next, and the report is built last so that it describes the bars as they end up. Each song-map
 * pass builds its own DecisionLookup from the same decisions.
 */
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
                                    const std::vector<BarDecision>& decisions,
                                    const CancelCheck& cancel)
{
    auto arrangement =
        buildDrumArrangement(refineSectionsWithSongMap(std::move(sections), decisions, cancel),
                             style, controls, context, cancel);
    applySongMapTransitions(arrangement.bars, decisions, cancel);
    applySongMapVariationPass(arrangement.bars, decisions, cancel);
    // Silence runs after transitions and variation, so a bar it empties loses any pickups, crashes
    // or motifs those passes added.
    applySongMapSilencePass(arrangement.bars, decisions, cancel);
    applyFillStyle(arrangement, style, controls, cancel);
    arrangement.report = buildArrangementReport(arrangement, cancel);
    return arrangement;
}

} // namespace tambrelo
