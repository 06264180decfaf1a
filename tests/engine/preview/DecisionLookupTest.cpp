/*
 * Checks that DecisionLookup finds decisions by bar index, keeps the later of two for one bar, and
 * zeroes non-finite scores while leaving finite ones as given.
 */
#include "engine/preview/DecisionLookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tambrelo
{
namespace
{

TEST(DecisionLookup, FindsBarsByNumberWithTheLaterDecisionWinning)
{
    BarDecision first;
    first.barIndex = 3;
    first.fillChance = 0.2f;
    BarDecision second = first;
    second.fillChance = 0.7f;
    // Both decisions are for bar 3, and the one later in the list is the one find returns.
    const DecisionLookup lookup({first, second});

    ASSERT_NE(lookup.find(3), nullptr);
    EXPECT_EQ(lookup.find(3)->fillChance, 0.7f);
    EXPECT_EQ(lookup.find(2), nullptr);
    // An empty decision list gives an empty lookup.
    EXPECT_TRUE(DecisionLookup({}).empty());
}

TEST(DecisionLookup, ReadsNonFiniteScoresAsZero)
{
    BarDecision d;
    d.barIndex = 0;
    d.restraint = std::numeric_limits<float>::quiet_NaN();
    d.activityDelta = -std::numeric_limits<float>::infinity();
    d.decisionConfidence = std::numeric_limits<float>::infinity();
    d.fillChance = 0.4f;
    // Only the non-finite fields should come back as zero; fillChance is finite and must come back
    // unchanged.
    const DecisionLookup lookup({d});

    const BarDecision* found = lookup.find(0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->restraint, 0.0f);
    EXPECT_EQ(found->activityDelta, 0.0f);
    EXPECT_EQ(found->decisionConfidence, 0.0f);
    EXPECT_EQ(found->fillChance, 0.4f);
}

} // namespace
} // namespace tambrelo
