/*
 * Checks the anchor helpers and applySongMapVariationPass, which gives later plain bars of a
 * section the anchor hits of its first bars. Kicks and backbeat snares count as anchors. A bar
 * that takes a motif loses its own anchors, keeps its other hits, and gets the motif's anchors
 * with velocity shifted by 2 times (bar index mod 3 minus 1). Short sections, phrase ends, busy
 * bars and bars without a decision keep their own hits, as the cases show.
 */
#include "engine/preview/SongMapVariation.h"

#include "tests/engine/preview/PreviewFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tambrelo
{
namespace
{
using namespace tambrelo::test;

// The kick's step lets a test tell a bar's own kick from a copied one; the snares at 4 and 12 are
// anchors, the one at 6 is not.
HitList grooveWithKickAt(float kickStep)
{
    return {hit("kick", kickStep, 100), hit("closed_hat", 2, 70), hit("snare", 4, 100),
            hit("snare", 6, 60), hit("snare", 12, 100)};
}

TEST(SongMapVariation, AnchorHitsAreKicksAndBackbeatSnares)
{
    struct Case
    {
        DrumHit hit;
        bool anchor;
    };
    // Kicks count up to step 15.7 but not at 15.8 or below 0. Snares count at 3.8, 8.2 and 12 but
    // not at 6. Lane names match in any case.
    const Case cases[] = {
        {hit("kick", 15.7f), true},  {hit("kick", 15.8f), false}, {hit("KICK", 7), true},
        {hit("kick", -0.3f), false}, {hit("snare", 3.8f), true},  {hit("snare", 8.2f), true},
        {hit("Snare", 12), true},    {hit("snare", 6), false},    {hit("closed_hat", 4), false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hit.lane + " " + juce::String(c.hit.step));
        EXPECT_EQ(isAnchorHit(c.hit), c.anchor);
    }
    // collectAnchorHits keeps input order and drops the snare at 6.
    const auto anchors = collectAnchorHits({hit("snare", 12), hit("snare", 6), hit("kick", 0)});
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_EQ(anchors[0].step, 12.0f);
    EXPECT_EQ(anchors[1].lane, "kick");
}

TEST(SongMapVariation, ContainsHitNearComparesLaneAndStep)
{
    const HitList hits{hit("kick", 4.0f)};
    // Steps match within a tolerance between 0.04 and 0.06, but lanes must match exactly, unlike
    // in isAnchorHit.
    EXPECT_TRUE(containsHitNear(hits, hit("kick", 4.04f)));
    EXPECT_FALSE(containsHitNear(hits, hit("kick", 4.06f)));
    EXPECT_FALSE(containsHitNear(hits, hit("Kick", 4.0f)));
}

TEST(SongMapVariation, SortOrdersByStepAndCloseHitsByLane)
{
    // The kick at 0.03 is close enough to the hat at 0 to be ordered by lane, so closed_hat comes
    // first.
    HitList hits{hit("snare", 8), hit("kick", 0.03f), hit("closed_hat", 0), hit("kick", 4)};
    sortHitsByStepThenLane(hits);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].lane, "closed_hat");
    EXPECT_EQ(hits[1].lane, "kick");
    EXPECT_EQ(hits[2].step, 4.0f);
    EXPECT_EQ(hits[3].lane, "snare");
}

TEST(SongMapVariation, SortOfAChainOfCloseHitsKeepsEveryHitAndIsRepeatable)
{
    // Neighbours 0.04 apart compare by lane, the ends 0.08 apart by step: no consistent order.
    const HitList chain{hit("c", 0.08f), hit("b", 0.04f), hit("a", 0.0f), hit("d", 0.12f),
                        hit("a", 0.16f), hit("z", 0.0f),  hit("m", 0.04f)};
    HitList first = chain;
    sortHitsByStepThenLane(first);
    ASSERT_EQ(first.size(), chain.size());
    // Each lane and step pair must occur as often after the sort as before it.
    for (const auto& h : chain)
        EXPECT_EQ(
            std::count_if(first.begin(), first.end(),
                          [&](const DrumHit& x) { return x.lane == h.lane && x.step == h.step; }),
            std::count_if(chain.begin(), chain.end(),
                          [&](const DrumHit& x) { return x.lane == h.lane && x.step == h.step; }));
    // Twenty sorts of the same input must all give the first order.
    for (int run = 0; run < 20; ++run)
    {
        HitList again = chain;
        sortHitsByStepThenLane(again);
        for (size_t i = 0; i < chain.size(); ++i)
        {
            EXPECT_EQ(again[i].lane, first[i].lane);
            EXPECT_EQ(again[i].step, first[i].step);
        }
    }
}

// A three-bar verse keeps the own kicks of bars 1 and 2.
TEST(SongMapVariation, AShortVerseIsLeftAlone)
{
    auto bars = makeBars({{"verse", 3}, {"drop", 4}});
    bars[0].hits = grooveWithKickAt(0);
    bars[1].hits = grooveWithKickAt(1);
    bars[2].hits = grooveWithKickAt(2);
    applySongMapVariationPass(bars, decisionsForBars(7, makeDecision(0, 0.9f)));
    EXPECT_TRUE(hasHit(bars[1].hits, "kick", 1));
    EXPECT_TRUE(hasHit(bars[2].hits, "kick", 2));
}

TEST(SongMapVariation, LaterPlainBarsOfAVerseTakeTheFirstBarsAnchors)
{
    // Bars 0 and 1 yield motifs; 3 and 7 are phrase ends, 5 is busy, 6 has no decision.
    auto bars = makeBars({{"verse", 8}, {"outro", 2}});
    for (int i = 0; i < 8; ++i)
        bars[static_cast<size_t>(i)].hits = grooveWithKickAt(static_cast<float>(i) * 0.5f);
    auto decisions = decisionsForBars(10, makeDecision(0, 0.5f));
    // The higher crashChance makes bar 5 busy.
    decisions[5].crashChance = 0.58f;
    // Erasing the seventh entry leaves bar 6 without a decision.
    decisions.erase(decisions.begin() + 6);
    applySongMapVariationPass(bars, decisions);

    for (int i : {0, 1, 3, 5, 6, 7})
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(
            hasHit(bars[static_cast<size_t>(i)].hits, "kick", static_cast<float>(i) * 0.5f));
    }
    for (int i : {2, 4})
    {
        SCOPED_TRACE(i);
        const auto& hits = bars[static_cast<size_t>(i)].hits;
        ASSERT_EQ(hits.size(), 5u);
        EXPECT_EQ(hits[0].lane, "kick");
        EXPECT_EQ(hits[0].step, 0.0f);
        // Bar 2 gets 100 + 2 × (2 − 1) = 102, and bar 4 gets 100 + 2 × (1 − 1) = 100.
        EXPECT_EQ(hits[0].velocity, 100 + 2 * (i % 3 - 1));
        EXPECT_EQ(hits[1].lane, "closed_hat");
        EXPECT_EQ(hits[2].lane, "snare");
        EXPECT_EQ(hits[2].velocity, 100 + 2 * (i % 3 - 1));
        EXPECT_EQ(hits[3].step, 6.0f); // the off-beat snare is no anchor and stays
        EXPECT_EQ(hits[4].step, 12.0f);
    }
}

TEST(SongMapVariation, OneMotifLeavesOnlyTheFirstBarAlone)
{
    // Bars 1 and 2 have no anchors, so only bar 0 yields a motif and bar 1 may take it.
    auto bars = makeBars({{"drop", 4}});
    bars[0].hits = grooveWithKickAt(0);
    bars[1].hits = {hit("closed_hat", 2, 70), hit("snare", 6, 60)};
    bars[2].hits = {hit("closed_hat", 2, 70)};
    applySongMapVariationPass(bars, decisionsForBars(4, makeDecision(0, 0.5f)));
    ASSERT_EQ(bars[1].hits.size(), 5u);
    EXPECT_EQ(bars[1].hits[0].lane, "kick");
    EXPECT_EQ(bars[1].hits[0].velocity, 100); // bar 1 of its group of three: unchanged
    EXPECT_TRUE(hasHit(bars[2].hits, "snare", 12));
    // Bar 2 takes the motif too: its last hit is the snare at 12, at 100 + 2 × (2 mod 3 − 1) =
    // 102.
    EXPECT_EQ(bars[2].hits.back().velocity, 102);
}

} // namespace
} // namespace tambrelo
