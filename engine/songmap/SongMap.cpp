/*
 * Builds the song map. Each analysed bar is matched to the chosen section that holds it. The bar
 * is described from measured features when the analysis has them at its index, and otherwise
 * assumed from the section's energy and kind. All descriptors are then scored in one pass.
 * Analysis-wide confidences depend only on the fallback and warning flags and are copied into
 * every bar. Cancellation is checked before each bar and again during scoring, so a cancelled map
 * can hold fewer decisions than bars, or none.
 */
#include "engine/songmap/SongMap.h"

#include "engine/model/Numeric.h"
#include "engine/model/SectionLabels.h"
#include "engine/songmap/BarDecisionScores.h"

#include <algorithm>
#include <cmath>

namespace tambrelo
{
namespace
{

constexpr float fallbackPenalty = 0.3f;
constexpr float warningPenalty = 0.25f;
constexpr float knownGridConfidence = 0.86f;
// A bar's own confidence scales the grid confidence, but never below a quarter of it.
constexpr float minimumGridShare = 0.25f;

constexpr float minimumTransition = 0.18f;
constexpr float sectionStartShare = 0.12f;
constexpr float sectionEndShare = 0.10f;

constexpr int longPhraseBars = 8;
constexpr int shortPhraseBars = 4;

// Offset 1 gives 0.855, and offset 8 or more gives 0.68.
float repetitionWeight(int offset)
{
    if (offset == 0)
        return 1.0f;
    return clampUnit(0.88f - 0.025f * static_cast<float>(std::min(offset, 8)));
}

} // namespace

SongMapConfidence songMapConfidence(const LocalAnalysisResult& analysis)
{
    const float fb = analysis.usedFallback ? fallbackPenalty : 0.0f;
    const float w = analysis.hasWarning ? warningPenalty : 0.0f;
    SongMapConfidence confidence;
    // With both a fallback and a warning these are 0.30, 0.2925 and 0.345 (detail); without either
    // they are 0.85, 0.78 and 0.62.
    confidence.analysisConfidence = clampUnit(0.85f - fb - w);
    confidence.sectionConfidence = clampUnit(0.78f - fb - 0.75f * w);
    confidence.gridConfidence = analysis.bars > 0 ? knownGridConfidence : 0.0f;
    confidence.detailConfidence = clampUnit(0.62f - 0.5f * fb - 0.5f * w);
    return confidence;
}

const ArrangementSection* sectionForBarOrLast(const std::vector<ArrangementSection>& sections,
                                              int bar)
{
    // The first section in list order wins where sections overlap; a bar outside every section,
    // before or after, takes the last one.
    for (const auto& section : sections)
        if (section.startBar <= bar && bar < section.endBar)
            return &section;
    return sections.empty() ? nullptr : &sections.back();
}

float phrasePosition(const ArrangementSection& section, int bar)
{
    const int start = section.startBar;
    // At least 1, so an empty section neither divides by zero nor yields an 8-bar phrase.
    const int length = std::max(section.endBar - start, 1);
    const int phrase =
        length >= longPhraseBars && start % longPhraseBars == 0 && length % longPhraseBars == 0
            ? longPhraseBars
            : shortPhraseBars;
    // Section 8..24 uses 8-bar phrases, so bar 13 gives 5/7. Section 4..20 is unaligned, so bar 9
    // gives 1/3. A bar before the start counts as 0.
    return static_cast<float>(std::max(bar - start, 0) % phrase) / static_cast<float>(phrase - 1);
}

float transitionStrength(const std::vector<ArrangementSection>& chosenSections,
                         const ArrangementSection& section, int bar)
{
    const int start = section.startBar;
    const int end = section.endBar;
    const bool first = bar == start;
    const bool last = bar == end - 1;
    if (!first && !last)
        return 0.0f;

    const float energy = clampUnit(section.energy);
    float strength = minimumTransition;
    // Neighbours are found by touching boundaries, not list order. Energies 0.4 and 0.9 give 0.5,
    // plus 0.12 on a first bar, for 0.62. A one-bar section gets both shares.
    for (const auto& other : chosenSections)
        if (other.endBar == start || other.startBar == end)
            strength = std::max(strength, std::abs(clampUnit(other.energy) - energy));
    if (first)
        strength += sectionStartShare;
    if (last)
        strength += sectionEndShare;
    return clampUnit(strength);
}

SongMapBar describeBar(const ArrangementSection& section,
                       const std::vector<ArrangementSection>& chosenSections,
                       const LocalAnalysisResult& analysis, int bar, const BarFeatures* features)
{
    const auto mapConfidence = songMapConfidence(analysis);
    const auto label = canonicalSectionName(section.label);
    const float e = clampUnit(section.energy);
    const int start = section.startBar;
    const int end = section.endBar;

    const int length = std::max(end - start, 1);
    // A bar past its section, as handed out by the fallback, reads as the last bar with position
    // 1. A one-bar section also gets position 1.
    const int offset = std::clamp(bar - start, 0, length - 1);
    const float p = length > 1 ? static_cast<float>(offset) / static_cast<float>(length - 1) : 1.0f;

    SongMapBar out;
    out.barIndex = bar;
    out.label = label;
    out.sectionEnergy = e;
    out.positionInSection = clampUnit(p);

    float barConfidence = mapConfidence.analysisConfidence;
    if (features != nullptr)
    {
        out.energy = clampUnit(features->energy);
        out.motion = clampUnit(features->motion);
        out.lowBand = clampUnit(features->lowBand);
        out.density = clampUnit(features->density);
        out.brightness = clampUnit(features->brightness);
        barConfidence = clampUnit(features->confidence);
    }
    else
    {
        // Nothing measured: assume what the section's kind and energy suggest.
        out.energy = e;
        // For a drop of energy 0.5 this assumes low band 0.625 and density 0.55, and the bar keeps
        // the analysis confidence.
        out.motion = clampUnit(0.72f * e + 0.18f + (label == "build" ? 0.1f * p : 0.0f));
        out.lowBand = clampUnit(0.55f * e + (label == "drop" || label == "build" ? 0.35f : 0.18f));
        out.density = clampUnit(0.78f * e + (label == "drop" ? 0.16f : 0.0f));
        out.brightness = clampUnit(0.62f * e + (label == "break" ? -0.22f : 0.1f));
    }

    out.phrasePosition = phrasePosition(section, bar);
    out.barsToSectionEnd = std::max(end - bar - 1, 0);
    out.transitionStrength = transitionStrength(chosenSections, section, bar);
    out.repetitionWeight = repetitionWeight(offset);
    out.confidence = barConfidence;
    out.sectionConfidence = mapConfidence.sectionConfidence;
    out.detailConfidence = mapConfidence.detailConfidence;
    out.gridConfidence =
        features != nullptr
            ? clampUnit(mapConfidence.gridConfidence * std::max(barConfidence, minimumGridShare))
            : mapConfidence.gridConfidence;
    return out;
}

SongMap buildSongMap(const LocalAnalysisResult& analysis,
                     const std::vector<ArrangementSection>& chosenSections,
                     const CancelCheck& cancel)
{
    SongMap map;
    map.bars = std::max(analysis.bars, 0);
    map.usedFallback = analysis.usedFallback;
    map.hasWarning = analysis.hasWarning;
    map.confidence = songMapConfidence(analysis);
    // With no sections or no bars the map holds flags and confidence but empty vectors.
    if (chosenSections.empty() || map.bars == 0)
        return map;

    map.songMapBars.reserve(static_cast<size_t>(map.bars));
    for (int bar = 0; bar < map.bars; ++bar)
    {
        if (cancel.cancelled())
            return map;
        // Never null here, because the list was checked non-empty above.
        const auto* section = sectionForBarOrLast(chosenSections, bar);
        const auto index = static_cast<size_t>(bar);
        const BarFeatures* features =
            index < analysis.barFeatures.size() ? &analysis.barFeatures[index] : nullptr;
        map.songMapBars.push_back(describeBar(*section, chosenSections, analysis, bar, features));
    }
    map.barDecisions = scoreBarDecisions(map.songMapBars, map.usedFallback, map.hasWarning, cancel);
    return map;
}

} // namespace tambrelo
