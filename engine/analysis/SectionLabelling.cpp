/*
 * Turns per-bar energies into labelled arrangement sections and builds fixed structures that need
 * no audio. labelBarsIntoSections labels each bar from its position, its energy and short windows
 * around it. SectionRunBuilder folds each run of equal labels into a section with its mean energy.
 * relabelSectionEdges forces intro and outro at the ends and adds a missing drop, break or build.
 * mergeAdjacentSections joins touching neighbours that share a label.
 */
#include "engine/analysis/SectionLabelling.h"

#include "engine/model/Numeric.h"

#include <algorithm>
#include <array>

namespace tambrelo
{
namespace
{

// Bars in the first 14 % (or last 12 %) of the capture count as intro (outro) unless loud.
constexpr float introPositionLimit = 0.14f;
// The position is g = (i + 1) / n, so with 50 bars this holds from bar 43 (44 / 50 = 0.88) onward.
constexpr float outroPositionLimit = 0.88f;
constexpr float edgeLoudnessLimit = 0.7f;
// Breaks stay clear of the capture's edges (both bounds strict).
constexpr float breakPositionLow = 0.16f;
constexpr float breakPositionHigh = 0.86f;
// A rise only counts as a build when it arrives somewhere reasonably loud.
constexpr float buildMinimumAfter = 0.45f;
// Share of the build rise by which the following bars must beat the bar itself.
constexpr float buildLeadShare = 0.65f;

struct LabelThresholds
{
    float breakThreshold;
    float buildRise;
    float dropThreshold;
};

// Each control is divided by 10 and clamped by clampUnit. A higher break sensitivity raises the
// break threshold, while higher build and drop sensitivities lower the rise and level needed.
// Controls of 5 give 0.24, 0.13 and 0.64.
LabelThresholds thresholdsFor(const DspControls& controls)
{
    const float sBreak = clampUnit(controls.breakSensitivity / 10.0f);
    const float sBuild = clampUnit(controls.buildSensitivity / 10.0f);
    const float sDrop = clampUnit(controls.dropSensitivity / 10.0f);
    return {0.12f + 0.24f * sBreak, 0.18f - 0.10f * sBuild, 0.78f - 0.28f * sDrop};
}

// The state of one labelling call: the energies and the run of equally labelled bars.
class SectionRunBuilder
{
public:
    explicit SectionRunBuilder(const std::vector<float>& barEnergies) : energies(barEnergies) {}

    // Mean over [start, end), the range pulled inside the list and at least one bar long.
    float meanOfRange(int start, int end) const
    {
        const int n = static_cast<int>(energies.size());
        const int first = std::clamp(start, 0, n - 1);
        const int last = std::max(std::min(end, n), first + 1);
        float sum = 0.0f;
        for (int i = first; i < last; ++i)
            sum += energies[static_cast<size_t>(i)];
        return sum / static_cast<float>(last - first);
    }

    void addBar(int bar, const juce::String& label, float energy)
    {
        // Bars must arrive in order from 0. Bar 0 always opens a run, and a bar with the run's
        // label only adds its energy. Any other label closes the run at this bar and starts a new
        // one.
        if (bar > 0 && label == runLabel)
        {
            runSum += energy;
            return;
        }
        if (bar > 0)
            closeSectionRun(bar);
        runLabel = label;
        runStart = bar;
        runSum = energy;
    }

    void closeSectionRun(int end)
    {
        // Nothing is closed before the first bar or for an empty range. Section indices count up
        // from 0 in closing order.
        if (runLabel.isEmpty() || end <= runStart)
            return;
        ArrangementSection section;
        section.label = runLabel;
        section.startBar = runStart;
        section.endBar = end;
        section.energy = clampUnit(runSum / static_cast<float>(end - runStart));
        section.index = sectionCount++;
        sections.push_back(section);
    }

    std::vector<ArrangementSection> take() { return std::move(sections); }

private:
    const std::vector<float>& energies;
    juce::String runLabel;
    int runStart = 0;
    float runSum = 0.0f;
    int sectionCount = 0;
    std::vector<ArrangementSection> sections;
};

} // namespace

std::vector<ArrangementSection> labelBarsIntoSections(const std::vector<float>& energies,
                                                      const DspControls& controls)
{
    if (energies.empty())
        return {};

    const auto thresholds = thresholdsFor(controls);
    const int n = static_cast<int>(energies.size());
    SectionRunBuilder runs(energies);

    for (int i = 0; i < n; ++i)
    {
        const float e = energies[static_cast<size_t>(i)];
        // With 20 bars, bar 2 gives 0.15, just past the intro limit, so it is an intro only if it
        // is bar 0.
        const float g = static_cast<float>(i + 1) / static_cast<float>(n);
        const float before = runs.meanOfRange(i - 2, i + 1);
        const float after = runs.meanOfRange(i, i + 3);

        const char* label = "verse";
        // The first match wins: bar 0 is always intro and the last two bars are always outro.
        // Example at build sensitivity 5: energies 0.3, 0.3, 0.3, 0.6, 0.6 at bar 2 give before
        // 0.3 and after 0.5. That rise of 0.2 beats 0.13, and after clears 0.45, so the bar is a
        // build.
        if (i == 0 || (g <= introPositionLimit && e <= edgeLoudnessLimit))
            label = "intro";
        else if (i >= n - 2 || (g >= outroPositionLimit && e <= edgeLoudnessLimit))
            label = "outro";
        else if (e <= thresholds.breakThreshold && g > breakPositionLow && g < breakPositionHigh)
            label = "break";
        else if (after - before >= thresholds.buildRise && after >= buildMinimumAfter)
            label = "build";
        else if (e >= thresholds.dropThreshold)
            label = "drop";
        else if (after > e + buildLeadShare * thresholds.buildRise)
            label = "build";

        runs.addBar(i, label, e);
    }
    // The last run is only closed here, at n, so the sections cover bars 0..n without gaps.
    runs.closeSectionRun(n);
    return runs.take();
}

bool hasSectionLabel(const std::vector<ArrangementSection>& sections, const juce::String& label)
{
    return std::any_of(sections.begin(), sections.end(),
                       [&](const ArrangementSection& s) { return s.label == label; });
}

void assignExtremeSectionLabel(std::vector<ArrangementSection>& sections, const juce::String& label,
                               bool highest)
{
    if (hasSectionLabel(sections, label))
        return;

    ArrangementSection* winner = nullptr;
    float best = highest ? -1.0f : 2.0f;
    // Only inner sections are candidates, never the first or last, and drops and breaks are
    // skipped. The strict comparison keeps the earliest of equal energies. With fewer than three
    // sections nothing changes.
    for (size_t i = 1; i + 1 < sections.size(); ++i)
    {
        auto& candidate = sections[i];
        if (candidate.label == "drop" || candidate.label == "break")
            continue;
        if (highest ? candidate.energy > best : candidate.energy < best)
        {
            best = candidate.energy;
            winner = &candidate;
        }
    }
    if (winner != nullptr)
        winner->label = label;
}

void relabelSectionEdges(std::vector<ArrangementSection>& sections, int bars)
{
    if (sections.empty() || bars <= 0)
        return;

    // With one section it ends up outro, since the back is set after the front.
    sections.front().label = "intro";
    sections.back().label = "outro";
    // The drop is chosen first, so the search for the quietest section as break skips the section
    // just made the drop.
    assignExtremeSectionLabel(sections, "drop", true);
    assignExtremeSectionLabel(sections, "break", false);

    if (hasSectionLabel(sections, "build"))
        return;

    // The neighbour of the first drop becomes the build, whatever it was; never the outro.
    const int n = static_cast<int>(sections.size());
    for (int i = 1; i < n; ++i)
    {
        if (sections[static_cast<size_t>(i)].label != "drop")
            continue;
        // A drop at index 1 follows the intro, so the section after it becomes the build instead,
        // unless that section is the last.
        if (i >= 2)
            sections[static_cast<size_t>(i - 1)].label = "build";
        else if (i + 1 < n - 1)
            sections[static_cast<size_t>(i + 1)].label = "build";
        return;
    }
}

void mergeAdjacentSections(std::vector<ArrangementSection>& sections)
{
    if (sections.empty())
        return;

    std::vector<ArrangementSection> merged{sections.front()};
    for (size_t i = 1; i < sections.size(); ++i)
    {
        const auto& next = sections[i];
        auto& last = merged.back();
        // Only touching neighbours with one label are joined, as when relabelling gives a section
        // its neighbour's label.
        if (last.label == next.label && last.endBar == next.startBar)
        {
            const int lastLength = last.endBar - last.startBar;
            const int nextLength = next.endBar - next.startBar;
            // This is a length-weighted mean: 4 bars at 0.5 and 2 bars at 0.8 give (2.0 + 1.6) / 6
            // = 0.6.
            last.energy = (static_cast<float>(lastLength) * last.energy +
                           static_cast<float>(nextLength) * next.energy) /
                          static_cast<float>(std::max(lastLength + nextLength, 1));
            last.endBar = next.endBar;
        }
        else
        {
            merged.push_back(next);
        }
    }
    for (size_t i = 0; i < merged.size(); ++i)
        merged[i].index = static_cast<int>(i);
    sections = std::move(merged);
}

std::vector<ArrangementSection> makeDurationStructure(int bars)
{
    struct Part
    {
        const char* label;
        float energy;
        int weight;
    };
    static constexpr std::array<Part, 5> parts{{{"intro", 0.35f, 2},
                                                {"build", 0.62f, 2},
                                                {"drop", 0.92f, 4},
                                                {"break", 0.18f, 2},
                                                {"outro", 0.40f, 2}}};
    constexpr int weightSum = 12;
    constexpr int partCount = static_cast<int>(parts.size());

    // A count of 0 or less is treated as one bar, which gives a single intro section 0..1.
    bars = std::max(bars, 1);
    std::vector<ArrangementSection> sections;

    auto addSection = [&](int k, int start, int end)
    {
        ArrangementSection section;
        section.label = parts[static_cast<size_t>(k)].label;
        section.startBar = start;
        section.endBar = end;
        section.energy = parts[static_cast<size_t>(k)].energy;
        section.index = k;
        sections.push_back(section);
    };

    // With fewer bars than parts, each bar gets one of the first parts in order, so 3 bars give
    // intro, build and drop.
    if (bars < partCount)
    {
        for (int i = 0; i < bars; ++i)
            addSection(i, i, i + 1);
        return sections;
    }

    std::array<int, parts.size()> lengths{};
    lengths.fill(1);
    int remaining = bars - partCount;
    for (int k = 0; k < partCount && remaining > 0; ++k)
    {
        const double share = static_cast<double>(parts[static_cast<size_t>(k)].weight) *
                             static_cast<double>(bars) / static_cast<double>(weightSum);
        // Each part already holds one bar, so it gets its rounded share less one, capped by what
        // is left. For 24 bars the shares are 4, 4, 8, 4, 4, the same lengths as
        // makeDefaultArrangement.
        const int add = std::min(roundHalfAway(share) - 1, remaining);
        if (add > 0)
        {
            lengths[static_cast<size_t>(k)] += add;
            remaining -= add;
        }
    }
    // Any bars left after rounding are dealt one at a time from the intro on. For 7 bars the
    // shares give 1, 1, 2, 1, 1, and the spare bar makes it 2, 1, 2, 1, 1.
    for (int k = 0; remaining > 0; k = (k + 1) % partCount, --remaining)
        ++lengths[static_cast<size_t>(k)];

    int start = 0;
    for (int k = 0; k < partCount; ++k)
    {
        const int end = std::min(start + lengths[static_cast<size_t>(k)], bars);
        addSection(k, start, end);
        start = end;
    }
    sections.back().endBar = bars;
    return sections;
}

std::vector<ArrangementSection> makeDefaultArrangement()
{
    struct Entry
    {
        const char* label;
        int startBar;
        int endBar;
        float energy;
    };
    // A fixed 24-bar layout with the same bars as makeDurationStructure(24), but with drop energy
    // 0.95 and break energy 0.20.
    static constexpr std::array<Entry, 5> entries{{{"intro", 0, 4, 0.35f},
                                                   {"build", 4, 8, 0.62f},
                                                   {"drop", 8, 16, 0.95f},
                                                   {"break", 16, 20, 0.20f},
                                                   {"outro", 20, 24, 0.40f}}};
    std::vector<ArrangementSection> sections;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        ArrangementSection section;
        section.label = entries[i].label;
        section.startBar = entries[i].startBar;
        section.endBar = entries[i].endBar;
        section.energy = entries[i].energy;
        section.index = static_cast<int>(i);
        sections.push_back(section);
    }
    return sections;
}

} // namespace tambrelo
