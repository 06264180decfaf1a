/*
 * Rule passes that tidy a generated song bar by bar. The last bar before a break or outro is
 * calmed, fills are rationed across the song by a running fatigue, high-energy entries after a
 * break are anchored, and crashes are thinned. Neighbours are found by bar number through findBar,
 * so a pass can look one bar back or ahead without relying on list order. Section bounds come from
 * each bar's sectionStart and an exclusive sectionEnd. Where fills are judged, it is by
 * FillVocabulary's position rules, not by the isFill flag.
 */
#include "engine/passes/ArrangementPasses.h"

#include "engine/model/SectionLabels.h"
#include "engine/model/VariantLetters.h"
#include "engine/passes/FillVocabulary.h"

#include <algorithm>
#include <cmath>

namespace tambrelo
{
namespace
{
constexpr float highEnergyThreshold = 0.72f;

constexpr int calmSnareVelocity = 68;
constexpr float calmSnareStep = 14.0f;

constexpr float fatigueDecayPerBar = 0.12f;
constexpr float denseFillDensity = 0.6f;
constexpr float thinnedFillDensity = 0.35f;
constexpr float fullFillDensity = 1.0f;
constexpr float fatigueLimit = 0.75f;
constexpr int denseFillMinGapBars = 4;
constexpr float pickupMaxFatigue = 0.35f;
constexpr float pickupStep = 15.0f;
constexpr int pickupVelocity = 74;

constexpr float anchorKickMaxStep = 0.15f;
constexpr int anchorKickVelocity = 112;

constexpr int crashSpacingBars = 8;
constexpr float strongPhraseEnergy = 0.86f;
constexpr float downbeatHatTolerance = 0.05f;
constexpr int entryOpenHatVelocity = 84;

DrumHit makeHit(const char* lane, float step, int lengthSteps, int velocity, bool isFill)
{
    DrumHit hit;
    hit.lane = lane;
    hit.step = step;
    hit.lengthSteps = lengthSteps;
    hit.velocity = velocity;
    hit.isFill = isFill;
    return hit;
}

template <typename Predicate>
void removeHitsWhere(HitList& hits, Predicate predicate)
{
    hits.erase(std::remove_if(hits.begin(), hits.end(), predicate), hits.end());
}

template <typename Predicate>
bool anyHit(const HitList& hits, Predicate predicate)
{
    return std::any_of(hits.begin(), hits.end(), predicate);
}

// Neighbours are found by bar number, not by list position. The builder lists one bar per
// number in order, so the direct guess almost always hits; the scan covers any other list.
const BarPattern* findBar(const std::vector<BarPattern>& bars, std::size_t guess, int barIndex)
{
    if (guess < bars.size() && bars[guess].barIndex == barIndex)
        return &bars[guess];
    for (const auto& bar : bars)
        if (bar.barIndex == barIndex)
            return &bar;
    return nullptr;
}

const BarPattern* barAfter(const std::vector<BarPattern>& bars, std::size_t position)
{
    return findBar(bars, position + 1, bars[position].barIndex + 1);
}

const BarPattern* barBefore(const std::vector<BarPattern>& bars, std::size_t position)
{
    // At position 0 the guess wraps to the largest size_t and fails the bounds test, so the scan
    // decides.
    return findBar(bars, position - 1, bars[position].barIndex - 1);
}

bool opensSection(const BarPattern& bar)
{
    return bar.barIndex == bar.sectionStart;
}

bool isLastBarOfSection(const BarPattern& bar)
{
    // sectionEnd is one past the last bar: a section from 8 to 16 ends on bar 15.
    return bar.barIndex == bar.sectionEnd - 1;
}
} // namespace

// A tom_1 at 7.75 rounds to half step 8 and goes here, although isFillHit, which reads the raw
// 7.75, would not count it.
bool removeFillAndOffGridHits(const DrumHit& hit)
{
    // Toms and percussion count from the half step here, and "tom_mid" stays; snares and hats
    // follow the fill rule.
    const auto lane = hit.lane.toLowerCase();
    if (lane == "tom_1" || lane == "tom_2" || lane == "perc_1" || lane == "perc_2")
        return halfStepOf(hit.step) >= 8.0f;
    if (lane == "tom_mid")
        return false;
    return isFillHit(hit);
}

bool isHighEnergySection(const juce::String& canonicalLabel, float energy)
{
    // The label is canonicalised again, so "chorus" also counts as a drop.
    return canonicalSectionName(canonicalLabel) == "drop" || energy >= highEnergyThreshold;
}

void calmBarBeforeBreakOrOutro(std::vector<BarPattern>& bars, const CancelCheck& cancel)
{
    for (std::size_t p = 0; p < bars.size() && !cancel.cancelled(); ++p)
    {
        const auto* next = barAfter(bars, p);
        if (next == nullptr || !opensSection(*next))
            continue;
        const auto nextLabel = canonicalSectionName(next->sectionLabel);
        if (nextLabel != "break" && nextLabel != "outro")
            continue;

        auto& bar = bars[p];
        removeHitsWhere(bar.hits, removeFillAndOffGridHits);
        // Index 0 or 2 covers "A", "C" and any unrecognised letter, and ends the bar on the calm
        // snare; "B" and "D" end it with no snare.
        if (variantLetterIndex(bar.variantLetter) % 2 == 0)
            bar.hits.push_back(makeHit("snare", calmSnareStep, 1, calmSnareVelocity, true));
    }
}

void addBuildSnarePickups(std::vector<BarPattern>& bars, const CancelCheck& cancel)
{
    // Fatigue carries across bars and sections: each bar first sheds 0.12 and then adds the
    // density of the fill it keeps.
    float fatigue = 0.0f;
    // Starting far back lets the first dense fill pass the spacing rule.
    int lastDenseBar = -1000;
    for (auto& bar : bars)
    {
        if (cancel.cancelled())
            return;
        fatigue = std::max(fatigue - fatigueDecayPerBar, 0.0f);
        const float density = fillDensity(bar.hits);
        const bool phraseEnd = bar.plan.phraseEnd;
        const bool lastOfSection = isLastBarOfSection(bar);

        // Density is measured before shaping. Off phrase ends every fill goes. On an odd phrase
        // end inside a section, a fill of 0.35 or more shrinks to one stroke. Otherwise a fill
        // shrinks when fatigue reaches 0.75, or when a fill of 0.6 or more comes within four bars
        // of the last dense one; it keeps one stroke unless it scored 1.0. Example: fatigue 0.5
        // decays to 0.38, and a kept 0.6 fill makes it 0.98; the next bar then starts at 0.86 and
        // trips the limit.
        if (!phraseEnd)
            shapeFillEnding(bar.hits, fatigue, false);
        else if (!lastOfSection && bar.plan.phraseIndex % 2 != 0 && density >= thinnedFillDensity)
            shapeFillEnding(bar.hits, fatigue, true);
        else if (fatigue >= fatigueLimit ||
                 (density >= denseFillDensity && bar.barIndex - lastDenseBar < denseFillMinGapBars))
            shapeFillEnding(bar.hits, fatigue, density < fullFillDensity);

        const float finalDensity = fillDensity(bar.hits);
        if (finalDensity >= denseFillDensity)
            lastDenseBar = bar.barIndex;
        fatigue += finalDensity;

        // The pickup is added after fatigue is summed, so it never adds to it. Only the exact
        // label "build" qualifies here.
        if (phraseEnd && lastOfSection && fatigue < pickupMaxFatigue && bar.sectionLabel == "build")
            bar.hits.push_back(makeHit("snare", pickupStep, 1, pickupVelocity, true));
    }
}

void anchorHighEnergyBackbeat(std::vector<BarPattern>& bars, const CancelCheck& cancel)
{
    for (std::size_t p = 0; p < bars.size() && !cancel.cancelled(); ++p)
    {
        auto& bar = bars[p];
        // Only the first bar of a section qualifies, and only when the bar numbered just before it
        // belongs to a break.
        if (!opensSection(bar) || !isHighEnergySection(bar.sectionLabel, bar.sectionEnergy))
            continue;
        const auto* previous = barBefore(bars, p);
        if (previous == nullptr || canonicalSectionName(previous->sectionLabel) != "break")
            continue;

        // A kick before step 0.15 already counts as the downbeat.
        const bool hasDownbeatKick =
            anyHit(bar.hits, [](const DrumHit& hit)
                   { return hit.lane == "kick" && hit.step < anchorKickMaxStep; });
        if (!hasDownbeatKick)
            bar.hits.push_back(makeHit("kick", 0.0f, 2, anchorKickVelocity, false));

        const bool keepsTime = anyHit(bar.hits,
                                      [](const DrumHit& hit)
                                      {
                                          return hit.lane == "snare" || hit.lane == "closed_hat" ||
                                                 hit.lane == "open_hat" || hit.lane == "ride";
                                      });
        // With no snare, hat or ride at all, snares on 4 and 12 and offbeat hats restore time.
        if (!keepsTime)
        {
            bar.hits.push_back(makeHit("snare", 4.0f, 2, 96, false));
            bar.hits.push_back(makeHit("snare", 12.0f, 2, 98, false));
            for (const float step : {2.0f, 6.0f, 10.0f, 14.0f})
                bar.hits.push_back(makeHit("closed_hat", step, 1, 76, false));
        }
    }
}

void placeSectionCrashes(std::vector<BarPattern>& bars, const CancelCheck& cancel)
{
    // Starts far back so the first crash in the song passes the spacing test. The count rises on
    // every bar, crash or not, so after a crash kept on bar 10 the next spaced one can come from
    // bar 18.
    int barsSinceCrash = 1000;
    for (auto& bar : bars)
    {
        if (cancel.cancelled())
            return;
        ++barsSinceCrash;
        if (!anyHit(bar.hits, [](const DrumHit& hit) { return hit.lane == "crash"; }))
            continue;

        const auto label = canonicalSectionName(bar.sectionLabel);
        const bool entry = opensSection(bar);
        const bool isDrop = label == "drop";
        const bool strongDropEntry = entry && isDrop && bar.sectionEnergy >= highEnergyThreshold;
        const bool sectionEntry = entry && (isDrop || label == "build" || label == "outro");
        const bool strongPhraseStart = bar.plan.phraseStart && isDrop &&
                                       bar.sectionEnergy >= strongPhraseEnergy &&
                                       bar.barIndex > bar.sectionStart;
        // A strong drop entry keeps its crash whatever the spacing and still resets the count;
        // other entries and strong phrase starts need eight bars since the last kept crash.
        const bool keep = strongDropEntry || ((sectionEntry || strongPhraseStart) &&
                                              barsSinceCrash >= crashSpacingBars);

        if (keep)
        {
            // A kept crash takes the downbeat, so any closed hat within 0.05 of step 0 is dropped.
            removeHitsWhere(
                bar.hits, [](const DrumHit& hit)
                { return hit.lane == "closed_hat" && std::abs(hit.step) < downbeatHatTolerance; });
            barsSinceCrash = 0;
        }
        else
        {
            // A crash bar that fails the test loses every crash, and the count is not reset, so
            // the next candidate still measures from the last kept crash.
            removeHitsWhere(bar.hits, [](const DrumHit& hit) { return hit.lane == "crash"; });
            if (isDrop && entry)
                bar.hits.push_back(makeHit("open_hat", 0.0f, 2, entryOpenHatVelocity, false));
        }
    }
}

} // namespace tambrelo
