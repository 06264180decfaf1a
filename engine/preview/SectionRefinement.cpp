/*
 * Corrects the analysis's section list with the song map in three passes, run in order by
 * refineSectionsWithSongMap. Loud builds before a drop are relabelled drops. When mean confidence
 * is low, one-bar sections fold into a neighbour. Touching sections of one canonical kind then
 * join, and the indices are rewritten. Every pass reads decisions through one DecisionLookup keyed
 * by a section's start bar and checks the CancelCheck between sections. Both merge helpers keep
 * energy as a length-weighted mean, so folding and joining agree.
 */
#include "engine/preview/SectionRefinement.h"

#include "engine/model/SectionLabels.h"

#include <algorithm>
#include <cmath>

namespace tambrelo
{

namespace
{
// Below this mean confidence the analysis's one-bar sections are treated as noise.
constexpr float foldConfidenceLimit = 0.62f;
// A short section moves to the neighbour whose energy is nearer by more than this.
constexpr float foldEnergyMargin = 0.05f;

long long sectionLength(const ArrangementSection& s) noexcept
{
    // Both bars are widened before subtracting so that values near the int limits cannot overflow.
    // The result is zero or negative for an empty or reversed section.
    return static_cast<long long>(s.endBar) - static_cast<long long>(s.startBar);
}

float mergedEnergy(const ArrangementSection& a, const ArrangementSection& b) noexcept
{
    // Each length counts as at least 1, so the divisor is never zero. Example: a 1-bar section at
    // 0.3 merged with a 3-bar one at 0.7 gives (0.3 + 2.1) / 4 = 0.6.
    const auto wa = static_cast<float>(std::max(sectionLength(a), 1LL));
    const auto wb = static_cast<float>(std::max(sectionLength(b), 1LL));
    return (wa * a.energy + wb * b.energy) / (wa + wb);
}

bool isDropOrBuild(const juce::String& kind)
{
    return kind == "drop" || kind == "build";
}

// Summed in double: a running float sum drifts, so that eight decisions of 0.62 would average
// to just below 0.62.
float meanConfidence(const std::vector<BarDecision>& decisions)
{
    double sum = 0.0;
    for (const auto& d : decisions)
        sum += withFiniteScores(d).decisionConfidence;
    // Never divides by zero, because refineSectionsWithSongMap returns before this call when there
    // are no decisions.
    return static_cast<float>(sum / static_cast<double>(decisions.size()));
}

// A build that opens the song or follows a quiet passage and that the song map hears as a
// full-on peak is the song's drop.
void promoteLoudBuilds(std::vector<ArrangementSection>& sections, const DecisionLookup& lookup,
                       const CancelCheck& cancel)
{
    // Stopping at i + 1 < size keeps a following section to test for "drop", and it also avoids
    // unsigned underflow on an empty list.
    for (size_t i = 0; i + 1 < sections.size() && !cancel.cancelled(); ++i)
    {
        auto& section = sections[i];
        if (canonicalSectionName(section.label) != "build" ||
            canonicalSectionName(sections[i + 1].label) != "drop")
            continue;
        const BarDecision* d = lookup.find(section.startBar);
        if (d == nullptr)
            continue;

        // The first section acts as if a silent intro came before it, so a build that opens the
        // song passes the two previous-section tests.
        const float previousEnergy = i == 0 ? 0.0f : sections[i - 1].energy;
        const juce::String previousKind =
            i == 0 ? juce::String("intro") : canonicalSectionName(sections[i - 1].label);

        // Every test must hold. section.energy is the analysis's energy for the section, while
        // measuredEnergy and targetActivity are the song map's values for the build's first bar.
        if (previousEnergy <= 0.25f &&
            (isIntroBreakOrOutroKind(previousKind) || section.startBar <= 1) &&
            d->decisionConfidence >= 0.5f && d->targetActivity >= 0.7f &&
            d->measuredEnergy >= 0.86f && section.energy >= 0.98f)
            section.label = "drop";
    }
}

std::vector<ArrangementSection> foldShortSections(std::vector<ArrangementSection> sections,
                                                  const DecisionLookup& lookup,
                                                  const CancelCheck& cancel)
{
    std::vector<ArrangementSection> kept;
    kept.reserve(sections.size());

    // The first and last sections, sections longer than one bar and confirmed drops or builds are
    // copied unchanged. A short section in between is merged away and not kept. On cancellation
    // the sections kept so far are returned.
    for (size_t i = 0; i < sections.size() && !cancel.cancelled(); ++i)
    {
        const auto& section = sections[i];
        const bool outermost = i == 0 || i + 1 == sections.size();
        if (outermost || sectionLength(section) > 1 || isDropOrBuildWithDecision(lookup, section) ||
            kept.empty())
        {
            kept.push_back(section);
            continue;
        }

        auto& prev = kept.back();
        auto& next = sections[i + 1]; // later folds see it in its changed form
        const float e = section.energy;

        // A quiet one-bar section between a groove and a quiet section joins the quiet side,
        // whatever the energies.
        const bool quietBetweenGrooveAndQuiet = isIntroBreakOrOutroKind(section.label) &&
                                                isGrooveSectionKind(prev.label) &&
                                                isIntroBreakOrOutroKind(next.label);
        // Example: prev 0.8, section 0.4, next 0.3 gives 0.4 > 0.1 + 0.05, so the section moves
        // into next. With next at 0.32 instead, 0.1 is not above 0.13, so it merges into prev. A
        // confirmed drop or build next never absorbs.
        const bool nextIsNearer =
            std::abs(prev.energy - e) > std::abs(next.energy - e) + foldEnergyMargin &&
            !isDropOrBuildWithDecision(lookup, next);

        if (quietBetweenGrooveAndQuiet || nextIsNearer)
            mergeSectionIntoNext(section, next);
        else
            mergeNextSectionInto(prev, section);
    }
    return kept;
}

std::vector<ArrangementSection>
joinTouchingSameKind(const std::vector<ArrangementSection>& sections, const CancelCheck& cancel)
{
    std::vector<ArrangementSection> joined;
    joined.reserve(sections.size());
    for (const auto& section : sections)
    {
        if (cancel.cancelled())
            break;
        // Sections join only when the start bar equals the previous end bar exactly; a gap of even
        // one bar keeps them apart.
        if (!joined.empty() && section.startBar == joined.back().endBar &&
            canonicalSectionName(section.label) == canonicalSectionName(joined.back().label))
            mergeNextSectionInto(joined.back(), section);
        else
            joined.push_back(section);
    }
    return joined;
}
} // namespace

void mergeSectionIntoNext(const ArrangementSection& a, ArrangementSection& b)
{
    b.energy = mergedEnergy(a, b);
    b.startBar = a.startBar;
}

void mergeNextSectionInto(ArrangementSection& a, const ArrangementSection& b)
{
    a.energy = mergedEnergy(a, b);
    a.endBar = b.endBar;
}

bool isDropOrBuildWithDecision(const DecisionLookup& decisions, const ArrangementSection& section)
{
    // Written as !(energy >= 0.72) so that a NaN energy also fails the test.
    if (!isDropOrBuild(canonicalSectionName(section.label)) || !(section.energy >= 0.72f))
        return false;
    const BarDecision* d = decisions.find(section.startBar);
    return d != nullptr && d->decisionConfidence >= 0.55f && d->targetActivity >= 0.55f &&
           d->measuredEnergy >= 0.4f;
}

std::vector<ArrangementSection> refineSectionsWithSongMap(std::vector<ArrangementSection> sections,
                                                          const std::vector<BarDecision>& decisions,
                                                          const CancelCheck& cancel)
{
    if (sections.size() < 2 || decisions.empty())
        return sections;

    const DecisionLookup lookup(decisions);
    promoteLoudBuilds(sections, lookup, cancel);

    // Folding needs more than two sections, because the first and last sections are never folded.
    if (sections.size() > 2 && meanConfidence(decisions) < foldConfidenceLimit)
        sections = foldShortSections(std::move(sections), lookup, cancel);

    sections = joinTouchingSameKind(sections, cancel);
    // Renumbering runs even after cancellation, so indices always match positions in the returned
    // list.
    for (size_t i = 0; i < sections.size(); ++i)
        sections[i].index = static_cast<int>(i);
    return sections;
}

} // namespace tambrelo
