#include "engine/arrangement/ArrangementBuilder.h"

#include "engine/arrangement/PhrasePlan.h"
#include "engine/generator/BarGenerator.h"
#include "engine/model/FillStyle.h"
#include "engine/model/HostMusicalBounds.h"
#include "engine/model/Numeric.h"
#include "engine/model/SectionLabels.h"
#include "engine/passes/ArrangementPasses.h"
#include "engine/style/StyleProfile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

namespace tambrelo
{
namespace
{

constexpr float repeatVerseHatStep = 15.0f;
constexpr int repeatVerseHatVelocity = 54;

constexpr float buildIntoDropRise = 0.24f;
constexpr float pickupClearFromStep = 8.0f;
constexpr float pickupSnareStep = 15.0f;
constexpr int pickupSnareVelocity = 84;

void settleTempoAndMetre(DrumArrangement& arrangement, const HostMusicalContext& context)
{
    const auto normal = normaliseMusicalContext(context);
    arrangement.bpm = normal.bpm;
    arrangement.numerator = normal.numerator;
    arrangement.denominator = normal.denominator;
}

void normaliseSections(std::vector<ArrangementSection>& sections)
{
    std::stable_sort(sections.begin(), sections.end(),
                     [](const ArrangementSection& a, const ArrangementSection& b)
                     { return a.startBar < b.startBar; });
    for (auto& section : sections)
    {
        section.label = canonicalSectionName(section.label);
        // In 64 bits, so a section starting at the largest bar number cannot overflow.
        const auto minimumEnd = static_cast<std::int64_t>(section.startBar) + 1;
        section.endBar = static_cast<int>(
            std::min<std::int64_t>(std::max<std::int64_t>(section.endBar, minimumEnd), INT_MAX));
        section.energy = clampUnit(section.energy);
    }
}

int songBarCount(const DrumArrangement& arrangement)
{
    int largestEnd = 0;
    for (const auto& section : arrangement.sections)
        largestEnd = std::max(largestEnd, section.endBar);
    return std::min(largestEnd, arrangementBarLimit(arrangement.bpm, arrangement.numerator,
                                                    arrangement.denominator));
}

void generateBars(DrumArrangement& arrangement, const juce::String& style,
                  const DspControls& controls, const CancelCheck& cancel)
{
    const auto& sections = arrangement.sections;
    const auto profile = makeStyleProfile(style);
    const auto sectionEnds = collectSectionEndBars(sections);
    const auto letters = assignVariantLetters(sections);
    const auto plans = buildBarPlans(sections, arrangement.totalBars);

    arrangement.bars.reserve(static_cast<std::size_t>(arrangement.totalBars));
    for (int i = 0; i < arrangement.totalBars && !cancel.cancelled(); ++i)
    {
        const auto& section = sectionForBar(sections, i);
        const bool isSectionEnd = sectionEnds.count(i) > 0;
        const auto nextLabel = isSectionEnd ? sectionForBar(sections, i + 1).label : juce::String();
        const auto letter = letters.find(section.startBar);
        const auto& plan = plans[static_cast<std::size_t>(i)];
        auto generated = generateBar(section, i, isSectionEnd, profile,
                                     letter != letters.end() ? letter->second : juce::String("A"),
                                     nextLabel, controls, plan);

        BarPattern bar;
        bar.barIndex = i;
        bar.sectionLabel = section.label;
        bar.sectionStart = section.startBar;
        bar.sectionEnd = section.endBar;
        bar.sectionEnergy = section.energy;
        bar.sectionIndex = section.index;
        bar.description = std::move(generated.description);
        bar.patternId = std::move(generated.patternId);
        bar.variantLetter = std::move(generated.variantLetter);
        bar.plan = plan;
        bar.hits = std::move(generated.hits);
        arrangement.bars.push_back(std::move(bar));
    }
}

// Every bar that starts within a 300-second capture, the one starting right at its end included.
double barsStartingInCapture(double bpm, int numerator, int denominator)
{
    const double secondsPerBar =
        60.0 / bpm * std::max(numerator, 1) * (4.0 / std::max(denominator, 1));
    return std::floor(maxCaptureSeconds / secondsPerBar) + 1.0;
}

bool isRememberedKind(const juce::String& kind)
{
    return kind != "intro" && kind != "outro" && kind != "break" && kind != "build";
}

PatternMemoryEntry firstSectionEntry(const BarPattern& bar)
{
    PatternMemoryEntry entry;
    entry.sectionStart = bar.sectionStart;
    entry.sectionLength = static_cast<int>(std::min<std::int64_t>(
        static_cast<std::int64_t>(bar.sectionEnd) - bar.sectionStart, INT_MAX));
    return entry;
}

// A repeated section's first bar is varied so the repeat is heard as one.
void varyFirstRepeatBar(HitList& hits, const juce::String& kind)
{
    if (kind == "verse" || kind == "verse-variant")
    {
        hits.push_back({"closed_hat", repeatVerseHatStep, 1, repeatVerseHatVelocity, false});
    }
    else if (kind == "drop")
    {
        for (auto& hit : hits)
            if (hit.lane == "closed_hat" && roundHalfAway(hit.step) % 4 == 0)
                hit.lane = "ride";
    }
}

// A build that rises clearly into a drop clears its last half bar of kick and cymbals and ends
// on one snare on the last sixteenth.
void addBuildIntoDropPickup(DrumArrangement& arrangement, const DspControls& controls,
                            const CancelCheck& cancel)
{
    const bool pickupIsFill = isTransitionFillStyle(controls.fillStyle) &&
                              arrangement.numerator == 4 && arrangement.denominator == 4;
    auto& bars = arrangement.bars;
    for (auto& bar : bars)
    {
        if (cancel.cancelled())
            return;
        if (canonicalSectionName(bar.sectionLabel) != "build" || bar.barIndex != bar.sectionEnd - 1)
            continue;
        const auto next =
            std::find_if(bars.begin(), bars.end(),
                         [&bar](const BarPattern& b) { return b.barIndex == bar.sectionEnd; });
        if (next == bars.end() || canonicalSectionName(next->sectionLabel) != "drop" ||
            !(next->sectionEnergy - bar.sectionEnergy >= buildIntoDropRise))
            continue;

        bar.hits.erase(std::remove_if(bar.hits.begin(), bar.hits.end(),
                                      [](const DrumHit& hit)
                                      {
                                          const auto lane = hit.lane.toLowerCase();
                                          return hit.step >= pickupClearFromStep &&
                                                 (lane == "kick" || lane == "closed_hat" ||
                                                  lane == "open_hat" || lane == "ride");
                                      }),
                       bar.hits.end());
        bar.hits.push_back({"snare", pickupSnareStep, 1, pickupSnareVelocity, pickupIsFill});
    }
}
} // namespace

// The remembered bars are kept by their offset from the remembered section's start. A bar before
// its section's start (in a gap of the section list) has no place of its own, and offsets from
// maxCaptureBars on, which only a section starting far before bar 0 reaches, are not stored,
// so the memory holds at most that many places. A place never filled (an overlapping section took
// those bars) remembers nothing: repeats keep their own hits there rather than go silent.
void replayPatternMemory(std::vector<BarPattern>& bars, const CancelCheck& cancel)
{
    struct Memory
    {
        PatternMemoryEntry entry;
        std::vector<bool> filled; // per place
    };
    std::map<juce::String, Memory> memoryByKind;
    std::set<int> variedRepeats;

    for (auto& bar : bars)
    {
        if (cancel.cancelled())
            return;
        const auto kind = canonicalSectionName(bar.sectionLabel);
        if (!isRememberedKind(kind))
            continue;

        auto found = memoryByKind.find(kind);
        if (found == memoryByKind.end())
            found = memoryByKind.emplace(kind, Memory{firstSectionEntry(bar), {}}).first;
        auto& memory = found->second.entry;
        auto& filled = found->second.filled;
        const auto offset = static_cast<std::int64_t>(bar.barIndex) - bar.sectionStart;

        if (bar.sectionStart == memory.sectionStart)
        {
            if (offset >= 0 && offset < maxCaptureBars)
            {
                const auto place = static_cast<std::size_t>(offset);
                if (memory.barHits.size() <= place)
                {
                    memory.barHits.resize(place + 1);
                    filled.resize(place + 1, false);
                }
                memory.barHits[place] = bar.hits;
                filled[place] = true;
            }
            continue;
        }

        if (!memory.barHits.empty())
        {
            // The remainder is taken non-negative, so a bar before its section's start still
            // names a place.
            const auto places = static_cast<std::int64_t>(memory.barHits.size());
            const auto place = static_cast<std::size_t>((offset % places + places) % places);
            if (filled[place])
                bar.hits = memory.barHits[place];
        }
        if (variedRepeats.insert(bar.sectionStart).second)
            varyFirstRepeatBar(bar.hits, kind);
    }
}

int arrangementBarLimit(double bpm, int numerator, int denominator)
{
    // Never fewer than a capture holds at the default tempo and metre, so short fixed structures
    // (the 24-bar default arrangement) keep every bar at very slow tempi.
    const double bars =
        std::max(barsStartingInCapture(bpm, numerator, denominator),
                 barsStartingInCapture(defaultHostBpm, defaultMetrePart, defaultMetrePart));
    if (!(bars < maxCaptureBars)) // also catches NaN and infinity
        return maxCaptureBars;
    return static_cast<int>(bars);
}

DrumArrangement buildDrumArrangement(std::vector<ArrangementSection> sections,
                                     const juce::String& style, const DspControls& controls,
                                     const HostMusicalContext& context, const CancelCheck& cancel)
{
    DrumArrangement arrangement;
    settleTempoAndMetre(arrangement, context);
    if (sections.empty())
        return arrangement;

    normaliseSections(sections);
    arrangement.sections = std::move(sections);
    arrangement.totalBars = songBarCount(arrangement);

    generateBars(arrangement, style, controls, cancel);
    replayPatternMemory(arrangement.bars, cancel);

    calmBarBeforeBreakOrOutro(arrangement.bars, cancel);
    addBuildSnarePickups(arrangement.bars, cancel);
    addBuildIntoDropPickup(arrangement, controls, cancel);
    anchorHighEnergyBackbeat(arrangement.bars, cancel);
    placeSectionCrashes(arrangement.bars, cancel);
    return arrangement;
}

} // namespace tambrelo
