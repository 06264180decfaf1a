/*
 * Runs the Stable generation in a fixed order: the arrangement is built from the sections, its
 * fill style is applied in place, and then the report is built from the finished bars, so the
 * report sees the fills. The cancel check is passed to each of the three steps.
 */
#include "engine/arrangement/StableGeneration.h"

#include "engine/arrangement/ArrangementBuilder.h"
#include "engine/arrangement/ArrangementReport.h"
#include "engine/passes/FillStylePass.h"

namespace tambrelo
{

DrumArrangement generateFromSections(std::vector<ArrangementSection> sections,
                                     const juce::String& style, const DspControls& controls,
                                     const HostMusicalContext& context, const CancelCheck& cancel)
{
    auto arrangement = buildDrumArrangement(std::move(sections), style, controls, context, cancel);
    applyFillStyle(arrangement, style, controls, cancel);
    if (!arrangement.bars.empty())
        arrangement.report = buildArrangementReport(arrangement, cancel);
    return arrangement;
}

} // namespace tambrelo
