/*
 * Gives long verse and drop sections a steady groove. It takes the kick and snare anchors of a
 * plain early bar as a motif and writes them into the section's other plain bars with a small
 * three-bar velocity cycle. applySongMapVariationPass splits the bars into runs with the same
 * section start and hands each run to a RunVariation. The run then collects motifs first and
 * rewrites bars second. Non-anchor hits in each rewritten bar are kept, and the result is sorted
 * by step, then lane.
 */
#include "engine/preview/SongMapVariation.h"

#include "engine/model/HitLists.h"
#include "engine/model/SectionLabels.h"
#include "engine/passes/FillVocabulary.h"
#include "engine/preview/DecisionLookup.h"

#include <algorithm>
#include <cmath>

namespace tambrelo
{

namespace
{
constexpr long long shortestVariedSection = 4;
// Up to two motifs are collected; only the first is written into bars, while the count sets how
// many bars after the section start are left alone.
constexpr size_t motifsWanted = 2;
constexpr float realFillDensity = 0.35f;
constexpr float sameSpotSteps = 0.05f;

bool isVariedKind(const juce::String& kind)
{
    return kind == "verse" || kind == "verse-variant" || kind == "drop";
}

bool comesBefore(const DrumHit& a, const DrumHit& b)
{
    // Steps within 0.05 of each other count as the same spot and are ordered by lane name.
    if (std::abs(a.step - b.step) <= sameSpotSteps)
        return a.lane.compare(b.lane) < 0;
    return a.step < b.step;
}

// Bars 0, 1, 2 of every group of three play the motif 2 softer, as is, 2 louder.
int velocityNudge(int barIndex)
{
    // Adding 3 handles negative indices. Example: bar 5 has remainder 2 and gets +2, bar 3 gets
    // -2, and bar -1 gets +2.
    return 2 * ((barIndex % 3 + 3) % 3 - 1);
}

class RunVariation
{
public:
    RunVariation(std::vector<BarPattern>::iterator runFirst,
                 std::vector<BarPattern>::iterator runEnd, const DecisionLookup& decisions,
                 const CancelCheck& cancelCheck)
        : first(runFirst), end(runEnd), lookup(decisions), cancel(cancelCheck),
          s(runFirst->sectionStart), t(runFirst->sectionEnd),
          kind(canonicalSectionName(runFirst->sectionLabel))
    {
    }

    void apply()
    {
        // Sections shorter than four bars, and kinds other than verse, verse-variant and drop, are
        // left unchanged.
        if (t - s < shortestVariedSection || !isVariedKind(kind))
            return;
        collectMotifs();
        if (motifs.empty())
            return;
        for (auto h = first; h != end && !cancel.cancelled(); ++h)
            if (const BarDecision* d = lookup.find(h->barIndex); d != nullptr && isPlain(*h, *d))
                h->hits = withMotif(*h);
    }

private:
    void collectMotifs()
    {
        for (auto b = first; b != end && motifs.size() < motifsWanted && !cancel.cancelled(); ++b)
        {
            const BarDecision* d = lookup.find(b->barIndex);
            // Motifs come only from confident bars that are neither the section's last bar nor a
            // phrase end and whose fill density is below 0.35.
            if (d == nullptr || !(d->decisionConfidence >= 0.5f) || b->barIndex == t - 1 ||
                b->plan.phraseEnd || !(fillDensity(b->hits) < realFillDensity))
                continue;
            auto anchors = collectAnchorHits(b->hits);
            if (!anchors.empty())
                motifs.push_back(std::move(anchors));
        }
    }

    bool isPlain(const BarPattern& h, const BarDecision& d) const
    {
        const long long bar = h.barIndex;
        const bool edge = bar == s || bar == t - 1 || h.plan.phraseEnd;
        const bool busy = fillDensity(h.hits) >= realFillDensity || d.fillChance >= 0.58f ||
                          d.crashChance >= 0.58f;
        // Example: with two motifs and a section starting at 16, bars 16 and 17 are skipped and
        // rewriting can begin at 18.
        return bar - s >= static_cast<long long>(motifs.size()) && !edge &&
               d.decisionConfidence >= 0.5f && !busy;
    }

    HitList withMotif(const BarPattern& h) const
    {
        HitList result;
        result.reserve(h.hits.size() + motifs.front().size());
        std::copy_if(h.hits.begin(), h.hits.end(), std::back_inserter(result),
                     [](const DrumHit& hit) { return !isAnchorHit(hit); });

        const int nudge = velocityNudge(h.barIndex);
        for (auto copy : motifs.front())
        {
            // The sum is clamped in long long, so adding the nudge cannot overflow before the
            // range limits apply.
            copy.velocity = static_cast<int>(std::clamp(
                static_cast<long long>(copy.velocity) + nudge,
                static_cast<long long>(minHitVelocity), static_cast<long long>(maxHitVelocity)));
            // The bar's own anchors are already removed, so this only stops doubling against kept
            // hits or earlier motif copies in the same lane and spot.
            if (!containsHitNear(result, copy))
                result.push_back(copy);
        }
        sortHitsByStepThenLane(result);
        return result;
    }

    std::vector<BarPattern>::iterator first;
    std::vector<BarPattern>::iterator end;
    const DecisionLookup& lookup;
    const CancelCheck& cancel;
    long long s;
    long long t;
    juce::String kind;
    std::vector<HitList> motifs;
};
} // namespace

bool isAnchorHit(const DrumHit& hit)
{
    const auto lane = hit.lane.toLowerCase();
    const float half = halfStepOf(hit.step);
    if (lane == "kick")
        return half >= 0.0f && half < 16.0f;
    // Kicks whose half step lies in [0, 16) and snares at half steps 4, 8 or 12 are anchors; every
    // other lane is not.
    return lane == "snare" && (half == 4.0f || half == 8.0f || half == 12.0f);
}

HitList collectAnchorHits(const HitList& hits)
{
    HitList anchors;
    std::copy_if(hits.begin(), hits.end(), std::back_inserter(anchors), isAnchorHit);
    return anchors;
}

bool containsHitNear(const HitList& hits, const DrumHit& hit)
{
    return std::any_of(hits.begin(), hits.end(),
                       [&](const DrumHit& other) {
                           return other.lane == hit.lane &&
                                  std::abs(other.step - hit.step) < sameSpotSteps;
                       });
}

void sortHitsByStepThenLane(HitList& hits)
{
    // An insertion sort built on rotate. A hit moves left only past hits it strictly comes before,
    // so hits that compare equal keep their order.
    for (size_t i = 1; i < hits.size(); ++i)
    {
        size_t j = i;
        while (j > 0 && comesBefore(hits[i], hits[j - 1]))
            --j;
        if (j != i)
            std::rotate(hits.begin() + static_cast<std::ptrdiff_t>(j),
                        hits.begin() + static_cast<std::ptrdiff_t>(i),
                        hits.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

void applySongMapVariationPass(std::vector<BarPattern>& bars,
                               const std::vector<BarDecision>& decisions, const CancelCheck& cancel)
{
    if (bars.empty() || decisions.empty())
        return;

    const DecisionLookup lookup(decisions);
    // A run ends at the first bar whose section start differs, so the bars of one section must be
    // contiguous to be treated as one run.
    for (auto first = bars.begin(); first != bars.end() && !cancel.cancelled();)
    {
        const int runStart = first->sectionStart;
        const auto end =
            std::find_if(first, bars.end(),
                         [runStart](const BarPattern& b) { return b.sectionStart != runStart; });
        RunVariation(first, end, lookup, cancel).apply();
        first = end;
    }
}

} // namespace tambrelo
