/*
 * Tests small numeric helpers for clamping, interpolation and rounding, and the builders and
 * transforms that assemble hit lists, judged by the steps, lanes and velocities of the hits they
 * return.
 */
#include "engine/model/HitLists.h"
#include "engine/model/FillStyle.h"
#include "engine/model/Numeric.h"

#include <gtest/gtest.h>

#include <limits>

namespace tambrelo
{
namespace
{

std::vector<float> stepsOf(const HitList& hits)
{
    std::vector<float> steps;
    for (const auto& hit : hits)
        steps.push_back(hit.step);
    return steps;
}

TEST(Numeric, ClampUnitAndRounding)
{
    // Non-finite input clamps to 0 rather than to a bound, so infinity gives 0 while 1.5 gives 1.
    EXPECT_EQ(clampUnit(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(clampUnit(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(clampUnit(-0.5f), 0.0f);
    EXPECT_EQ(clampUnit(1.5f), 1.0f);
    EXPECT_EQ(clampUnit(0.25f), 0.25f);
    // The first argument is clamped to [0, 1] and scales the third onto the second: 2 becomes 1,
    // giving 10 + 5 = 15, and -1 becomes 0, giving 10.
    EXPECT_EQ(lerpUnit(2.0f, 10.0f, 5.0f), 15.0f);
    EXPECT_EQ(lerpUnit(-1.0f, 10.0f, 5.0f), 10.0f);
    EXPECT_EQ(roundHalfAway(2.5f), 3);
    EXPECT_EQ(roundHalfAway(-2.5f), -3);
    EXPECT_EQ(roundHalfAway(0.5), 1);
}

TEST(HitLists, GridsAndHits)
{
    // The last step is inclusive, so steps 0 to 15 give 16 hats; a negative last step gives none.
    EXPECT_EQ(makeHatGrid(15, 1, 70).size(), 16u);
    EXPECT_EQ(stepsOf(makeHatGrid(15, 4, 70)), (std::vector<float>{0, 4, 8, 12}));
    EXPECT_TRUE(makeHatGrid(-1, 1, 70).empty());
    EXPECT_EQ(makeHatGrid(3, 0, 70).size(), 4u); // an interval below 1 counts as 1

    const auto snares = makeSnareHitsAt({14, 15}, 70);
    ASSERT_EQ(snares.size(), 2u);
    // Snare hits do not keep the base velocity: 70 becomes 84 and then 85, while hat hits below
    // keep theirs as given.
    EXPECT_EQ(snares[0].velocity, 84);
    EXPECT_EQ(snares[1].velocity, 85);
    EXPECT_EQ(snares[0].lane, "snare");
    EXPECT_EQ(snares[0].lengthSteps, 1);
    EXPECT_FALSE(snares[0].isFill);

    const auto hats = makeHatHitsAt({2, 6}, 55);
    ASSERT_EQ(hats.size(), 2u);
    EXPECT_EQ(hats[1].lane, "closed_hat");
    EXPECT_EQ(hats[1].velocity, 55);
    EXPECT_EQ(hats[1].step, 6.0f);
}

TEST(HitLists, ScaleMarkConcat)
{
    HitList hits{{"kick", 0, 1, 100, false}, {"snare", 4, 1, 10, false}, {"kick", 8, 1, 41, false}};
    const auto scaled = scaleVelocities(hits, 1.5f);
    EXPECT_EQ(scaled[0].velocity, 115); // clamped
    EXPECT_EQ(scaled[1].velocity, 20);  // 15 raised to the floor
    EXPECT_EQ(scaled[2].velocity, 62);  // 61.5 rounds away from zero

    const auto marked = markAsFill(hits);
    for (const auto& hit : marked)
        EXPECT_TRUE(hit.isFill);

    const auto joined = concatHitLists({hits, makeHatHitsAt({3}, 50)});
    ASSERT_EQ(joined.size(), 4u);
    EXPECT_EQ(joined[3].lane, "closed_hat");

    EXPECT_FALSE(isTransitionFillStyle(0));
    EXPECT_FALSE(isTransitionFillStyle(1));
    EXPECT_TRUE(isTransitionFillStyle(2));
    EXPECT_TRUE(isTransitionFillStyle(3));
    EXPECT_TRUE(isTransitionFillStyle(4));
}

} // namespace
} // namespace tambrelo
