/*
 * Turns a finished arrangement into short text lines and a score: the section sequence, the phrase
 * grid, transition counts, repetition, fills, confidence and pattern consistency.
 * buildArrangementReport walks the sections once, tallying canonical kinds, and derives most lines
 * from those tallies and the first bar's phrase length; it then scores the bars for consistency.
 * The cancel check is polled in each loop, and a cancelled call returns whatever the report holds
 * by then. An empty section list always yields the fixed low-confidence report.
 */
#include "engine/arrangement/ArrangementReport.h"

#include "engine/model/Numeric.h"
#include "engine/model/SectionLabels.h"
#include "engine/passes/FillVocabulary.h"

#include <cmath>
#include <map>
#include <set>

namespace tambrelo
{
namespace
{
constexpr float strongTransition = 0.28f;
constexpr float moderateTransition = 0.12f;
// A phrase length of 8 or more counts as the eight-bar grid, which medium confidence requires.
constexpr int eightBarGrid = 8;
constexpr int defaultPhraseLength = 4;

const char* const lowConfidenceLine = "Low confidence arrangement map";
const char* const conservativeFills = "Conservative fills selected";

using KeySet = std::set<juce::String>;

// Consistency is 0 here, while a list with sections but nothing compared scores 1.
ArrangementReport reportWithoutSections()
{
    ArrangementReport report;
    report.arrangementLine = lowConfidenceLine;
    report.barGrid = "4-bar default used";
    report.transitions = "Transitions held conservative";
    report.repetition = "No repeat pattern confirmed";
    report.fills = conservativeFills;
    report.confidence = "low";
    report.patternConsistency = 0.0f;
    return report;
}

// Falls and rises both count, one judgement per neighbouring pair; fewer than two sections gives
// "0 strong / 0 moderate".
juce::String transitionsLine(const std::vector<ArrangementSection>& sections)
{
    int strong = 0;
    int moderate = 0;
    for (std::size_t i = 1; i < sections.size(); ++i)
    {
        const float rise = std::abs(sections[i].energy - sections[i - 1].energy);
        if (rise >= strongTransition)
            ++strong;
        else if (rise >= moderateTransition)
            ++moderate;
    }
    return juce::String(strong) + " strong / " + juce::String(moderate) + " moderate";
}

bool isComparedGrooveBar(const BarPattern& bar)
{
    const auto kind = canonicalSectionName(bar.sectionLabel);
    return (kind == "verse" || kind == "verse-variant" || kind == "drop") && !bar.plan.phraseEnd;
}

// Keys are "lane@step" with the step rounded, so a kick at 4.4 gives "kick@4"; the lane keeps its
// written case.
KeySet coreGridKeys(const HitList& hits)
{
    KeySet keys;
    for (const auto& hit : hits)
        if (isCoreGridHit(hit))
            keys.insert(hit.lane + "@" + juce::String(roundHalfAway(hit.step)));
    return keys;
}

// Matched share of the core keys of the first bar at each (section, phrase place) found again
// in the later bars of that place; 1 when nothing was compared.
float patternConsistency(const std::vector<BarPattern>& bars, const CancelCheck& cancel)
{
    // Keys of the first bar stored per section start, then per place in the phrase.
    std::map<int, std::map<int, KeySet>> firstKeysBySlot;
    long long total = 0;
    long long matched = 0;
    for (const auto& bar : bars)
    {
        if (cancel.cancelled())
            return 0.0f;
        if (!isComparedGrooveBar(bar))
            continue;
        auto keys = coreGridKeys(bar.hits);
        // Bars without core hits are neither stored nor compared.
        if (keys.empty())
            continue;

        // With stored keys {kick@0, snare@4, kick@8, snare@12} and a later bar holding three of
        // them, total gains 4 and matched 3, giving 0.75. Extra keys in the later bar do not lower
        // the share.
        auto& slots = firstKeysBySlot[bar.sectionStart];
        const auto stored = slots.find(bar.plan.positionInPhrase);
        if (stored == slots.end())
        {
            slots.emplace(bar.plan.positionInPhrase, std::move(keys));
            continue;
        }
        total += static_cast<long long>(stored->second.size());
        for (const auto& key : stored->second)
            matched += static_cast<long long>(keys.count(key));
    }
    // Nothing compared gives full consistency.
    if (total < 1)
        return 1.0f;
    return clampUnit(static_cast<float>(matched) / static_cast<float>(total));
}
} // namespace

juce::String sectionDisplayName(const juce::String& label)
{
    const auto kind = canonicalSectionName(label);
    if (kind == "intro")
        return "Intro";
    if (kind == "build")
        return "Build";
    if (kind == "drop")
        return "Drop";
    if (kind == "break")
        return "Break";
    if (kind == "outro")
        return "Outro";
    if (kind == "bridge")
        return "Bridge";
    // Verse, verse-variant and every kind not named above all show as "Verse".
    return "Verse";
}

bool isCoreGridHit(const DrumHit& hit)
{
    const auto lane = hit.lane.toLowerCase();
    const float halfStep = halfStepOf(hit.step);
    // On-beat means half steps 0, 4, 8 and 12; a snare on 0 is not core, and hats or ride count on
    // every even half step from 0 to 14.
    const bool onBeat =
        halfStep == 0.0f || halfStep == 4.0f || halfStep == 8.0f || halfStep == 12.0f;
    if (lane == "kick")
        return onBeat;
    if (lane == "snare")
        return onBeat && halfStep != 0.0f;
    if (lane == "closed_hat" || lane == "ride")
        return halfStep >= 0.0f && halfStep <= 14.0f && std::fmod(halfStep, 2.0f) == 0.0f;
    return false;
}

ArrangementReport buildArrangementReport(const DrumArrangement& arrangement,
                                         const CancelCheck& cancel)
{
    const auto& sections = arrangement.sections;
    if (sections.empty())
        return reportWithoutSections();

    ArrangementReport report;

    juce::StringArray names;
    std::map<juce::String, int> kindCounts;
    for (const auto& section : sections)
    {
        // Cancelled here, every field is still at its default.
        if (cancel.cancelled())
            return report;
        const auto name = sectionDisplayName(section.label);
        // Equal neighbours collapse, so verse, verse-variant, drop reads "Verse -> Drop".
        if (names.isEmpty() || names[names.size() - 1] != name)
            names.add(name);
        ++kindCounts[canonicalSectionName(section.label)];
    }
    const auto count = [&kindCounts](const char* kind)
    {
        const auto found = kindCounts.find(kind);
        return found == kindCounts.end() ? 0 : found->second;
    };
    report.arrangementLine = names.joinIntoString(" -> ");

    // Only the first bar's phrase length decides the grid; with no bars it is 4.
    const int phraseLength =
        arrangement.bars.empty() ? defaultPhraseLength : arrangement.bars.front().plan.phraseLength;
    const bool eightBars = phraseLength >= eightBarGrid;
    report.barGrid = eightBars ? "8 bars detected" : "4-bar default used";

    report.transitions = transitionsLine(sections);

    // Needs two of one kind: one verse plus one verse-variant is not a repeat.
    if (count("verse") > 1 || count("verse-variant") > 1)
        report.repetition = "Repeated verse structure detected";
    else if (count("drop") > 1)
        report.repetition = "Repeated drop structure detected";
    else
        report.repetition = "No repeat pattern confirmed";

    juce::StringArray fillLines;
    if (count("verse") + count("verse-variant") > 0)
        fillLines.add("Restrained verse");
    if (count("build") > 0)
        fillLines.add("Escalating build");
    if (count("drop") > 0)
        fillLines.add("Major fill into drop");
    report.fills =
        fillLines.isEmpty() ? juce::String(conservativeFills) : fillLines.joinIntoString("\n");

    // A break is not required. When incomplete, the arrangement and fill lines are replaced by the
    // conservative ones, and confidence is never higher than "medium".
    const bool complete =
        count("intro") >= 1 && count("build") >= 1 && count("drop") >= 1 && count("outro") >= 1;
    report.confidence = complete && eightBars ? "medium" : "low";
    if (!complete)
    {
        report.arrangementLine = lowConfidenceLine;
        report.fills = conservativeFills;
    }

    report.patternConsistency = patternConsistency(arrangement.bars, cancel);
    return report;
}

} // namespace tambrelo
