/*
 * Builds the short figures that close a bar, each chosen from a static table of variants by pick,
 * which wraps the key modulo the table size. makeFill routes on the section label and on the
 * canonical form of the next label. makeBarTailAccent reuses makeFill for its fill part. Only the
 * hits that makeBarTailAccent takes from a fill are marked as fills here; every other figure comes
 * back unmarked.
 */
#include "engine/lanes/FillPatterns.h"

#include "engine/lanes/LaneHits.h"
#include "engine/model/HitLists.h"
#include "engine/model/SectionLabels.h"

#include <algorithm>

namespace tambrelo
{

using namespace lanehits;

namespace
{
// Pickups cross this level only when intensity is strictly above it. At 0.82 or below, two strokes
// fall on steps 10 and 11. Above it, four strokes fall on steps 8 to 11.
constexpr float pickupFourStrokeThreshold = 0.82f;
constexpr int pickupBaseVelocity = 62;
constexpr int tailAccentIntroVelocity = 34;
constexpr int tailAccentVelocity = 72;
constexpr float tailAccentStep = 14.0f;
constexpr size_t tailAccentFillHits = 2;

// Rolls into a drop: a rising eighth-to-thirty-second figure over the second half bar.
HitList risingRoll(const char* lane, std::initializer_list<int> velocities)
{
    // The steps tighten toward the bar end, from two steps apart down to half steps from 14 on.
    // rising pairs them one to one with velocities, so every caller passes eight.
    return rising(lane, {8, 10, 12, 13, 14, 14.5f, 15, 15.5f}, velocities);
}
} // namespace

HitList makeSnarePickups(float intensity)
{
    if (intensity > pickupFourStrokeThreshold)
        return makeSnareHitsAt({8, 9, 10, 11}, pickupBaseVelocity);
    return makeSnareHitsAt({10, 11}, pickupBaseVelocity);
}

HitList makePercTomFill(int a, int b)
{
    static const std::vector<HitList> variants{
        {hit("perc_1", 12, 1, 74)},
        {hit("tom_1", 14, 1, 76)},
        {hit("perc_2", 7, 1, 74), hit("tom_2", 15, 1, 82)},
        {hit("tom_1", 11, 1, 76), hit("perc_1", 15, 1, 79)},
    };
    // The sum is taken in 64 bits, so two large ints cannot overflow. For example, a = 3 and b = 2
    // give key 5, and 5 mod 4 = 1 picks the single tom_1 hit on step 14.
    return pick(variants, std::int64_t{a} + b);
}

HitList makeTomPercFill(int variant)
{
    static const std::vector<HitList> variants{
        makeSnareHitsAt({13, 15}, 78),
        {hit("tom_2", 14, 1, 94)},
        {hit("perc_1", 13, 1, 82), hit("tom_1", 15, 1, 93)},
        {hit("snare", 14, 1, 89), hit("perc_2", 15, 1, 86)},
    };
    return pick(variants, variant);
}

HitList makeSnareFill(int variant, bool lifted)
{
    static const std::vector<HitList> liftedVariants{
        {hit("tom_1", 13, 1, 84), hit("tom_2", 15, 1, 91)},
        {hit("snare", 15, 1, 84)},
        {hit("snare", 7, 1, 72)},
        {hit("perc_1", 15, 1, 76)},
    };
    static const std::vector<HitList> ghostVariants{
        {hit("snare", 13, 1, 31), hit("snare", 15, 1, 38)},
        {hit("snare", 15, 1, 32)},
        {hit("snare", 7, 1, 29)},
        {hit("perc_1", 15, 1, 30)},
    };
    // Both tables share one variant index, so a lifted fill and its ghost version land on the same
    // steps. Variant 0 is the exception: the lifted form plays toms where the ghost form plays
    // snare.
    return pick(lifted ? liftedVariants : ghostVariants, variant);
}

HitList makeSnareRoll(int seed)
{
    static const std::vector<HitList> variants{
        {hit("snare", 15, 1, 86)},
        {hit("snare", 14, 1, 78), hit("snare", 15, 1, 90)},
        {hit("snare", 14.5f, 1, 76), hit("snare", 15, 1, 88)},
        {hit("snare", 14, 1, 74), hit("snare", 14.5f, 1, 82), hit("snare", 15, 1, 92)},
    };
    return pick(variants, seed);
}

HitList makeSnareTomRoll(int seed)
{
    // A negative odd seed also counts as odd, because -3 % 2 is -1, which is not 0. Such a seed
    // gets tom_2.
    return risingRoll(seed % 2 != 0 ? "tom_2" : "snare", {76, 82, 89, 94, 101, 106, 111, 115});
}

HitList makeFill(const juce::String& sectionLabel, int seed, const juce::String& nextLabel,
                 const StyleProfile& profile)
{
    static const std::vector<HitList> introVariants{
        {hit("closed_hat", 14, 1, 33)},
        {hit("perc_2", 15, 1, 30)},
        {hit("closed_hat", 12, 1, 32), hit("closed_hat", 14, 1, 38)},
        {},
    };
    // Only the first two apply before a drop and inside builds.
    static const std::vector<HitList> endVariants{
        makeSnareHitsAt({8, 9, 10, 11}, 76),
        {hit("tom_1", 8, 1, 82), hit("tom_2", 10, 1, 90), hit("perc_1", 11, 1, 86)},
        makeSnareHitsAt({8, 9, 10, 11}, 72),
        {hit("tom_1", 9, 1, 88), hit("tom_2", 10, 1, 94), hit("snare", 11, 1, 104)},
    };
    // This table copies the first two end variants, so pick wraps over two entries. Seed 3 picks
    // the last tom figure from endVariants but the tom, tom and perc figure here.
    static const std::vector<HitList> endVariantsIntoDrop(endVariants.begin(),
                                                          endVariants.begin() + 2);

    const auto next = canonicalSectionName(nextLabel);
    // Order matters. A break always rolls and an intro always stays quiet, whatever comes next.
    // Only then does a build heading into a drop get its rising roll.
    if (sectionLabel == "break")
        return makeSnareRoll(seed);
    if (sectionLabel == "intro")
        return pick(introVariants, seed);
    if (sectionLabel == "build" && next == "drop")
    {
        // The "hat-roll" fill style swaps the snare or tom roll for a closed-hat roll on the same
        // rising steps.
        if (profile.fillStyleName == "hat-roll")
            return risingRoll("closed_hat", {74, 78, 84, 88, 94, 99, 106, 111});
        return makeSnareTomRoll(seed);
    }
    if (sectionLabel == "build" || next == "drop")
        return pick(endVariantsIntoDrop, seed);
    return pick(endVariants, seed);
}

HitList makeBarTailAccent(const juce::String& sectionLabel, int seed, const StyleProfile& profile)
{
    if (sectionLabel == "intro")
        return {hit("closed_hat", tailAccentStep, 1, tailAccentIntroVelocity)};

    HitList hits{hit("closed_hat", tailAccentStep, 1, tailAccentVelocity)};
    // The next label is empty, so a build still takes the shorter build table, and a break still
    // takes its snare roll.
    auto fill = makeFill(sectionLabel, seed, juce::String(), profile);
    // At most two hits survive, and they are the first two in list order. For example, snare
    // variant 0 on steps 8 to 11 keeps only steps 8 and 9.
    fill.resize(std::min(fill.size(), tailAccentFillHits));
    const auto marked = markAsFill(std::move(fill));
    // The hat on step 14 stays first, and the marked fill hits follow it.
    hits.insert(hits.end(), marked.begin(), marked.end());
    return hits;
}

} // namespace tambrelo
