/*
 * Holds the fixed grooves of the kick, snare, hat and percussion lanes, plus the kicks of a build
 * and the section crash. Styles fold into three families that choose between static tables. Hats
 * try a style replacement first and otherwise fall back to the table for the mode. Percussion
 * picks by section label and scales the velocities by the MOVEMENT control. Every choice goes
 * through pick, so any key wraps safely onto a table of any size.
 */
#include "engine/lanes/GroovePatterns.h"

#include "engine/lanes/LaneHits.h"
#include "engine/model/HitLists.h"
#include "engine/shaping/HitShaping.h"

namespace tambrelo
{

using namespace lanehits;

namespace
{
HitList everyStep(int velocity)
{
    return makeHatGrid(15, 1, velocity);
}

HitList everySecondStep(int velocity)
{
    return makeHatGrid(14, 2, velocity);
}

// Any style other than "trap" or "acoustic" falls into other, and that includes "pop".
enum class Family
{
    other,
    trap,
    acoustic
};

Family familyOf(const juce::String& style)
{
    if (style == "trap")
        return Family::trap;
    if (style == "acoustic")
        return Family::acoustic;
    return Family::other;
}

// The function returns a reference to a function-local static table, so the result stays valid
// after the call. Every enumerator is handled, and other is also the fallback after the switch.
const std::vector<HitList>& byFamily(Family family, const std::vector<HitList>& other,
                                     const std::vector<HitList>& trap,
                                     const std::vector<HitList>& acoustic)
{
    switch (family)
    {
    case Family::trap:
        return trap;
    case Family::acoustic:
        return acoustic;
    case Family::other:
        break;
    }
    return other;
}

const std::vector<HitList>& kickVariants(Family family)
{
    // The tables differ in size: other has four variants, while trap and acoustic have three each.
    // The same variant number therefore wraps differently. Variant 3 picks the fourth other groove
    // but the first trap groove.
    static const std::vector<HitList> other{
        {hit("kick", 0, 2, 112), hit("kick", 4, 2, 108), hit("kick", 8, 2, 112),
         hit("kick", 12, 2, 108)},
        {hit("kick", 0, 2, 110), hit("kick", 8, 2, 104)},
        {hit("kick", 0, 2, 110), hit("kick", 6, 1, 92), hit("kick", 10, 1, 98)},
        {hit("kick", 0, 2, 106), hit("kick", 8, 2, 102)},
    };
    static const std::vector<HitList> trap{
        {hit("kick", 0, 2, 110), hit("kick", 7, 1, 96), hit("kick", 11, 1, 92),
         hit("kick", 14, 1, 86)},
        {hit("kick", 0, 2, 110), hit("kick", 8, 2, 104)},
        {hit("kick", 0, 2, 110), hit("kick", 6, 1, 92), hit("kick", 10, 1, 98)},
    };
    static const std::vector<HitList> acoustic{
        {hit("kick", 0, 2, 86), hit("kick", 8, 2, 80)},
        {hit("kick", 0, 2, 106), hit("kick", 8, 2, 102)},
        {hit("kick", 0, 2, 110), hit("kick", 8, 2, 104)},
    };
    return byFamily(family, other, trap, acoustic);
}

const std::vector<HitList>& snareVariants(Family family)
{
    static const std::vector<HitList> other{
        {hit("snare", 4, 2, 96), hit("snare", 12, 2, 98)},
        {hit("snare", 4, 2, 94), hit("snare", 11, 1, 68), hit("snare", 12, 2, 100)},
        {hit("snare", 8, 2, 102)},
        {hit("snare", 4, 2, 92), hit("snare", 12, 2, 104), hit("snare", 15, 1, 66)},
    };
    static const std::vector<HitList> trap{
        {hit("snare", 8, 2, 102)},
        {hit("snare", 8, 2, 98), hit("perc_1", 15, 1, 72)},
        {hit("snare", 8, 2, 104), hit("perc_2", 12, 1, 74)},
    };
    static const std::vector<HitList> acoustic{
        {hit("snare", 4, 2, 72), hit("snare", 12, 2, 75)},
        {hit("snare", 4, 2, 68), hit("snare", 12, 2, 74)},
        {hit("snare", 4, 2, 74), hit("snare", 12, 2, 78)},
    };
    return byFamily(family, other, trap, acoustic);
}

const std::vector<HitList>& hatModeVariants(const juce::String& mode)
{
    static const std::vector<HitList> sparse{
        at("closed_hat", {2, 10}, 1, 34),
        at("closed_hat", {4, 12}, 1, 36),
        at("closed_hat", {14}, 1, 33),
        {},
    };
    static const std::vector<HitList> build{
        everyStep(74),
        concatHitLists({everyStep(77), at("open_hat", {14}, 2, 74)}),
        everyStep(72),
    };
    static const std::vector<HitList> drop{
        concatHitLists({everyStep(82), at("open_hat", {2, 10}, 2, 88)}),
        concatHitLists({at("closed_hat", {0, 1, 2, 4, 6, 7, 8, 10, 12, 14, 15}, 1, 80),
                        at("open_hat", {2, 10}, 2, 90)}),
        concatHitLists({everyStep(82), at("open_hat", {2, 6, 10, 14}, 2, 88)}),
    };
    static const std::vector<HitList> verseVariant{
        everySecondStep(75),
        concatHitLists({everySecondStep(78), at("open_hat", {14}, 2, 72)}),
        at("closed_hat", {1, 2, 5, 6, 9, 10, 13, 14}, 1, 73),
    };
    static const std::vector<HitList> outro{
        at("closed_hat", {2, 6, 10, 14}, 1, 72),
        at("closed_hat", {0, 8}, 1, 70),
        at("closed_hat", {2, 10}, 1, 72),
        at("closed_hat", {6}, 1, 70),
    };
    static const std::vector<HitList> verse{
        at("closed_hat", {2, 6, 10, 14}, 1, 76),
        at("closed_hat", {0, 4, 8, 12}, 1, 72),
        at("closed_hat", {2, 6, 9, 14}, 1, 74),
        at("closed_hat", {2, 6, 10, 13, 14}, 1, 70),
    };
    // The comparisons are exact. Any unlisted mode, including an empty one, gets the verse hats.
    if (mode == "sparse")
        return sparse;
    if (mode == "build")
        return build;
    if (mode == "drop")
        return drop;
    if (mode == "verse-variant")
        return verseVariant;
    if (mode == "outro")
        return outro;
    return verse;
}

const std::vector<HitList>* styleHatVariants(const juce::String& style, const juce::String& mode)
{
    static const std::vector<HitList> trap{
        everySecondStep(73),
        everyStep(76),
        // The roll repeats step 14 of the grid; both hits stay.
        concatHitLists({everySecondStep(74), at("closed_hat", {13, 14, 15}, 1, 82)}),
    };
    static const std::vector<HitList> acoustic{
        everySecondStep(64),
        at("closed_hat", {0, 2, 4, 6, 8, 10, 12, 14}, 1, 66),
        at("closed_hat", {0, 4, 8, 12}, 1, 62),
    };
    static const std::vector<HitList> popDrop{
        everySecondStep(75),
        concatHitLists({everySecondStep(78), at("open_hat", {14}, 2, 72)}),
    };

    const std::vector<HitList>* replacement = nullptr;
    // At most one of the three conditions can hold, because style has a single value. Trap
    // replaces every mode except sparse and outro, and that includes unknown modes that would
    // otherwise play verse hats. A null result means the mode table applies.
    if (style == "trap" && mode != "sparse" && mode != "outro")
        replacement = &trap;
    if (style == "acoustic" && (mode == "build" || mode == "drop"))
        replacement = &acoustic;
    if (style == "pop" && mode == "drop")
        replacement = &popDrop;
    return replacement;
}

const std::vector<HitList>* percVariants(const juce::String& label)
{
    // Verse and outro lists include empty variants, so some bars have no percussion. Their
    // velocities, around 30, sit far below those of verse-variant and drop.
    static const std::vector<HitList> verse{
        at("perc_1", {12}, 1, 31),
        at("perc_1", {4}, 1, 33),
        at("perc_2", {15}, 1, 30),
        {},
    };
    static const std::vector<HitList> verseVariant{
        at("perc_1", {4, 12}, 1, 74),
        at("perc_2", {3, 11}, 1, 76),
    };
    static const std::vector<HitList> drop{
        at("perc_1", {4, 12}, 1, 86),
        at("perc_2", {3, 7, 11, 15}, 1, 88),
    };
    static const std::vector<HitList> outro{
        at("perc_1", {12}, 1, 31),
        {},
        at("perc_2", {10}, 1, 28),
        {},
    };
    if (label == "verse")
        return &verse;
    if (label == "verse-variant")
        return &verseVariant;
    if (label == "drop")
        return &drop;
    if (label == "outro")
        return &outro;
    // Labels without a table, such as intro, build or break, get null here. makePercPattern turns
    // that into an empty list.
    return nullptr;
}

// MOVEMENT scales percussion from 0.55 (control 0) to 1.25 (control 10).
constexpr float percVelocityBase = 0.55f;
constexpr float percVelocitySpan = 0.7f;

// The bands run from 0 to below 0.34, then from 0.34 to below 0.67, then from 0.67 up. They give
// one soft kick, two soft kicks, and four full kicks respectively.
constexpr float buildKicksOneThreshold = 0.34f;
constexpr float buildKicksTwoThreshold = 0.67f;
constexpr int buildKickSoftVelocity = 78;
constexpr int buildKickFullVelocity = 91;
constexpr float buildKickOffbeatStep = 14.0f;
} // namespace

HitList makeKickPattern(const juce::String& style, int variant)
{
    return pick(kickVariants(familyOf(style)), variant);
}

HitList makeSnarePattern(const juce::String& style, int variant)
{
    return pick(snareVariants(familyOf(style)), variant);
}

HitList makeHatPattern(const juce::String& style, const juce::String& mode, int seed)
{
    // A style replacement is checked first, so the same seed can land on a different figure than
    // the mode table would give.
    if (const auto* replacement = styleHatVariants(style, mode))
        return pick(*replacement, seed);
    return pick(hatModeVariants(mode), seed);
}

HitList makePercPattern(const juce::String& sectionLabel, int a, int b, const DspControls& controls)
{
    const auto* variants = percVariants(sectionLabel);
    if (variants == nullptr)
        return {};
    const float movement = controlUnit(controls.creativity);
    // At MOVEMENT 5 the factor is 0.5 * 0.7 + 0.55 = 0.9, so a drop perc_1 hit of 86 goes in
    // scaled by 0.9. The variant key is summed in 64 bits, as in the fill builder.
    return scaleVelocities(pick(*variants, std::int64_t{a} + b),
                           movement * percVelocitySpan + percVelocityBase);
}

HitList makeBuildKicks(float intensity, int seed)
{
    HitList kicks;
    if (intensity < buildKicksOneThreshold)
        kicks = at("kick", {0}, 2, buildKickSoftVelocity);
    else if (intensity < buildKicksTwoThreshold)
        kicks = at("kick", {0, 8}, 2, buildKickSoftVelocity);
    else
        kicks = at("kick", {0, 4, 8, 12}, 2, buildKickFullVelocity);

    // Odd seeds, negative ones included, add a kick on step 14 at the velocity of the band, but
    // never in the lowest band. For example, intensity 0.5 with seed 3 gives kicks on steps 0, 8
    // and 14, all at 78.
    if (seed % 2 != 0 && intensity >= buildKicksOneThreshold)
        kicks.push_back(hit("kick", buildKickOffbeatStep, 2,
                            intensity < buildKicksTwoThreshold ? buildKickSoftVelocity
                                                               : buildKickFullVelocity));
    return kicks;
}

DrumHit makeCrashHit(int bar, int sectionStartBar)
{
    // Only the exact start bar gets the crash. Every other bar, including any bar before the
    // start, gets the placeholder.
    if (bar == sectionStartBar)
        return hit("crash", 0, 3, 112);
    return {juce::String(), 0.0f, 1, 80, false};
}

} // namespace tambrelo
