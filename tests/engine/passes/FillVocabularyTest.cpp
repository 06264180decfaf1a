/*
 * Tests the fill helpers: half-step rounding, the per-hit fill check, a density score for a bar's
 * hits, and shapeFillEnding, which trims a bar's fills and may keep one soft closing stroke. Each
 * table puts a value on one side of a boundary next to one on the other side.
 */
#include "engine/passes/FillVocabulary.h"

#include "tests/engine/passes/TestHits.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

using test::hit;

// Quarters round up: 3.74 gives 3.5 and 3.75 gives 4.0.
TEST(FillVocabulary, HalfStepRoundsHalvesAway)
{
    EXPECT_EQ(halfStepOf(3.74f), 3.5f);
    EXPECT_EQ(halfStepOf(3.75f), 4.0f);
    EXPECT_EQ(halfStepOf(11.76f), 12.0f);
}

// Toms and percussion count from step 8 but not 7.9, lanes match in any case, and a closed hat
// needs step 14 or later with velocity 50, not 55.
TEST(FillVocabulary, IsFillHitByLaneStepAndVelocity)
{
    struct Case
    {
        DrumHit hit;
        bool expected;
    };
    const Case cases[] = {
        {hit("tom_1", 8.0f), true},
        {hit("tom_mid", 7.9f), false},
        {hit("TOM_2", 9.0f), true},
        {hit("perc_2", 12.0f), true},
        {hit("perc_1", 4.0f), false},
        {hit("snare", 6.0f), true},
        {hit("snare", 3.8f), false},
        {hit("Snare", 12.2f), false},
        {hit("snare", 12.25f), true},
        {hit("snare", 0.0f), true},
        {hit("closed_hat", 14.5f, 50), true},
        {hit("closed_hat", 14.5f, 55), false},
        {hit("closed_hat", 13.9f, 30), false},
        {hit("kick", 15.0f), false},
        {hit("crash", 12.0f), false},
        // The isFill flag plays no part.
        {hit("snare", 4.0f, 80, true), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isFillHit(c.hit), c.expected) << c.hit.lane << " @ " << c.hit.step;
}

// Floats are compared exactly. A tom lifts one snare's 0.15 to 0.35 where a second snare does not,
// and an upper-case "TOM_1" is no tom.
TEST(FillVocabulary, FillDensityByCountLatenessAndToms)
{
    struct Case
    {
        HitList hits;
        float expected;
    };
    const Case cases[] = {
        {{}, 0.0f},
        {{hit("kick", 0), hit("snare", 4)}, 0.0f},
        {{hit("snare", 6)}, 0.15f},
        {{hit("snare", 6), hit("tom_1", 9)}, 0.35f},
        {{hit("snare", 6), hit("snare", 7)}, 0.15f},
        {{hit("snare", 6), hit("TOM_1", 9)}, 0.15f}, // "tom" is tested as stored
        {{hit("snare", 6), hit("snare", 7), hit("snare", 9)}, 0.35f},
        {{hit("snare", 6), hit("snare", 7), hit("snare", 9), hit("snare", 13)}, 0.6f},
        {{hit("snare", 1), hit("snare", 2), hit("snare", 3), hit("snare", 5), hit("snare", 6)},
         1.0f},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(fillDensity(cases[i].hits), cases[i].expected) << "case " << i;
}

TEST(FillVocabulary, ShapeFillEndingKeepsTheFirstFillAsOneSoftStroke)
{
    const HitList bar = {hit("kick", 0, 100), hit("tom_2", 9.0f, 90, true, 2), hit("snare", 4, 96),
                         hit("snare", 13.0f, 20), hit("snare", 15.9f, 70)};

    auto kept = bar;
    // The first fill, the tom at 9, becomes one stroke at 14 with length 1 and velocity 48. It is
    // placed after the non-fill hits, and both other snares go.
    shapeFillEnding(kept, 0.84f, true);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].lane, "kick");
    EXPECT_EQ(kept[1].lane, "snare");
    EXPECT_EQ(kept[2].lane, "tom_2");
    EXPECT_EQ(kept[2].step, 14.0f);
    EXPECT_EQ(kept[2].lengthSteps, 1);
    EXPECT_EQ(kept[2].velocity, 48);
    EXPECT_TRUE(kept[2].isFill);

    // Fatigue 0.85, or false for keepOne, leaves only the kick and the backbeat snare.
    for (const auto& [fatigue, keepOne] : {std::pair{0.85f, true}, std::pair{0.0f, false}})
    {
        auto removed = bar;
        shapeFillEnding(removed, fatigue, keepOne);
        EXPECT_EQ(removed.size(), 2u);
    }

    // A lone fill at 15.9 moves back to 15.5 and rises from velocity 20 to 28.
    HitList late = {hit("snare", 15.9f, 20)};
    shapeFillEnding(late, 0.0f, true);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].step, 15.5f);
    EXPECT_EQ(late[0].velocity, 28);
}

} // namespace
} // namespace tambrelo
