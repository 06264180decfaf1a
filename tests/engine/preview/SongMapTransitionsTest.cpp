/*
 * Checks how applySongMapTransitions rewrites the hits of bars in place from a list of per-bar
 * decisions. Each case builds fresh verse bars with the fixtures, puts chosen hits into one bar,
 * sets decision fields such as fillChance, restraint, activityDelta and crashChance, and compares
 * that bar's hits afterwards. The cases cover fills, crashes and colour stripped from unsure bars,
 * quieter hats in calm bars, pickups at phrase ends, crashes returned at section entries and fills
 * restored after the calm filter. Decisions are matched to bars by bar index, not by list
 * position, as the one-bar case at bar 7 shows.
 */
#include "engine/preview/SongMapTransitions.h"

#include "tests/engine/preview/PreviewFixtures.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{
using namespace tambrelo::test;

// Eight verse bars; phrase ends at bars 3 and 7.
std::vector<BarPattern> verseBars()
{
    // A fresh set per call keeps the edits made by one case out of the next.
    return makeBars({{"verse", 8}});
}

// Three inputs must leave the bars as they are: an empty decision list, a decision that names only
// another bar, and an empty bar list.
TEST(SongMapTransitions, EmptyListsOrBarsWithoutDecisionChangeNothing)
{
    auto bars = verseBars();
    bars[1].hits = {hit("crash", 0), hit("snare", 6, 80), hit("tom_2", 9)};
    const auto before = bars[1].hits;

    applySongMapTransitions(bars, {});
    EXPECT_EQ(bars[1].hits.size(), before.size());

    // Bar 1 holds a crash, a tom and a soft snare that an unsure bar loses, so an unchanged size
    // shows that the bar 2 decision was not applied to bar 1.
    applySongMapTransitions(bars, {makeDecision(2, 0.1f)}); // decision for another bar only
    EXPECT_EQ(bars[1].hits.size(), before.size());

    std::vector<BarPattern> none;
    // With no bars the call must add none, whatever the decisions hold.
    applySongMapTransitions(none, {makeDecision(0, 0.1f)});
    EXPECT_TRUE(none.empty());
}

TEST(SongMapTransitions, AnUnsureBarLosesFillsCrashesAndColour)
{
    const HitList hits{
        hit("kick", 0),      hit("crash", 0), hit("perc_1", 3), hit("tom_1", 5),
        hit("snare", 6, 80), hit("tom_2", 9), hit("snare", 12), hit("closed_hat", 14.5f, 50)};
    struct Case
    {
        int bar;
        float fillChance;
        // Lanes expected to survive, in the order they appear in the result.
        std::vector<const char*> kept;
    };
    // Bar 1 is a plain bar; bar 3 a phrase end, whose toms and percussion before step 8 stay
    // when the song map wants a fill there.
    const Case cases[] = {{1, 0.9f, {"kick", "snare"}},
                          {3, 0.5f, {"kick", "snare"}},
                          {3, 0.68f, {"kick", "perc_1", "tom_1", "snare"}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bar);
        auto bars = verseBars();
        bars[static_cast<size_t>(c.bar)].hits = hits;
        auto d = makeDecision(c.bar, 0.4f);
        d.fillChance = c.fillChance;
        applySongMapTransitions(bars, {d});

        const auto& result = bars[static_cast<size_t>(c.bar)].hits;
        // The size is checked first so the loop below never reads past the end of the result.
        ASSERT_EQ(result.size(), c.kept.size());
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(result[i].lane, c.kept[i]);
    }
}

TEST(SongMapTransitions, AnUnsureFallingEdgeBarKeepsOneStrokeOfTheFillItsDampingMade)
{
    // Late closed hats at 60 are no fill; damped to 53 they are, after the unsure bar's fills
    // were already removed. They then form a dense fill that only an edge bar with a high
    // fillChance may keep one stroke of.
    const HitList hits{hit("kick", 0), hit("closed_hat", 14, 60), hit("closed_hat", 14.5f, 60),
                       hit("closed_hat", 15, 60), hit("closed_hat", 15.5f, 60)};
    struct Case
    {
        int bar;
        float fillChance;
        bool keepsOne;
    };
    // Keeping a stroke needs a phrase-end bar and a fillChance above 0.6: 0.68 at bar 3 keeps one,
    // while 0.6 at bar 3 and 0.9 at plain bar 1 keep none.
    const Case cases[] = {{3, 0.68f, true}, {3, 0.6f, false}, {1, 0.9f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bar);
        SCOPED_TRACE(c.fillChance);
        auto bars = verseBars();
        bars[static_cast<size_t>(c.bar)].hits = hits;
        auto d = makeDecision(c.bar, 0.4f);
        d.fillChance = c.fillChance;
        // The negative activityDelta makes the falling edge that damps the hats from 60 to 53.
        d.activityDelta = -0.2f;
        applySongMapTransitions(bars, {d});

        const auto& result = bars[static_cast<size_t>(c.bar)].hits;
        // Two hits are the kick plus the kept stroke; one is the kick alone.
        ASSERT_EQ(result.size(), c.keepsOne ? 2u : 1u);
        EXPECT_EQ(result[0].lane, "kick");
        if (!c.keepsOne)
            continue;
        EXPECT_EQ(result[1].lane, "closed_hat");
        // The kept stroke is the earliest hat, at step 14, and it comes out at 48, below the
        // damped 53.
        EXPECT_EQ(result[1].step, 14.0f);
        EXPECT_EQ(result[1].velocity, 48);
    }
}

// Restraint 0.7 scales hat and ride velocities by 0.88, so 100 becomes 88. The open hat at 20
// would fall to 17.6, and the kick keeps its 100.
TEST(SongMapTransitions, ACalmBarPlaysItsHatsAndRideQuieter)
{
    auto bars = verseBars();
    bars[1].hits = {hit("closed_hat", 2, 100), hit("ride", 4, 100), hit("open_hat", 6, 20),
                    hit("kick", 0, 100)};
    auto d = makeDecision(1, 0.5f);
    d.restraint = 0.7f;
    applySongMapTransitions(bars, {d});

    ASSERT_EQ(bars[1].hits.size(), 4u);
    EXPECT_EQ(bars[1].hits[0].velocity, 88);
    EXPECT_EQ(bars[1].hits[1].velocity, 88);
    EXPECT_EQ(bars[1].hits[2].velocity, 20); // 17.6 rounds to 18, held at the floor
    EXPECT_EQ(bars[1].hits[3].velocity, 100);
}

// A sure decision with a slightly positive activityDelta adds a pickup to the phrase's last bar.
// At fillChance 0.6 the pickup is one fill-marked snare at step 15, velocity 54. At 0.7 it is two
// strokes, step 13 at 70 and step 15 at 78, with lanes set by (bar + sectionStart) mod 3:
// remainder 1 gives snare then tom_2, 0 gives tom_1 then snare, and 2 gives two snares.
TEST(SongMapTransitions, ASureBarAtAPhraseOrSectionEndGetsAPickup)
{
    struct Case
    {
        int sectionStart;
        float fillChance;
        const char* lane13;
        const char* lane15;
    };
    // The section's last bar is bar 7 (8 bars from sectionStart - 0 or a shifted start).
    // (bar + sectionStart) mod 3: 7 + 0 = 7 -> 1, 7 + 2 -> 0, 7 + 4 -> 2.
    const Case cases[] = {{0, 0.6f, nullptr, "snare"},
                          {0, 0.7f, "snare", "tom_2"},
                          {2, 0.7f, "tom_1", "snare"},
                          {4, 0.7f, "snare", "snare"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sectionStart);
        // The vector holds only bar 7, so the result is read at index 0 while the decision still
        // names bar 7.
        BarPattern bar = makeBar(7, "verse", c.sectionStart, 8);
        bar.plan.phraseEnd = true;
        bar.hits = {hit("kick", 0)};
        std::vector<BarPattern> bars{bar};
        auto d = makeDecision(7, 0.6f);
        d.fillChance = c.fillChance;
        d.activityDelta = 0.02f;
        applySongMapTransitions(bars, {d});

        const auto& hits = bars[0].hits;
        // A null lane13 marks the one-stroke case.
        if (c.lane13 == nullptr)
        {
            ASSERT_EQ(hits.size(), 2u);
            EXPECT_EQ(hits[1].lane, "snare");
            EXPECT_EQ(hits[1].step, 15.0f);
            EXPECT_EQ(hits[1].velocity, 54);
            EXPECT_TRUE(hits[1].isFill);
            continue;
        }
        ASSERT_EQ(hits.size(), 3u);
        EXPECT_EQ(hits[1].lane, c.lane13);
        EXPECT_EQ(hits[1].step, 13.0f);
        EXPECT_EQ(hits[1].velocity, 70);
        EXPECT_EQ(hits[2].lane, c.lane15);
        EXPECT_EQ(hits[2].step, 15.0f);
        EXPECT_EQ(hits[2].velocity, 78);
    }
}

TEST(SongMapTransitions, PickupsAreAtLeastFourBarsApart)
{
    // Phrase ends in bars 3, 5 and 7 (bar 5 made one by hand).
    auto bars = verseBars();
    bars[5].plan.phraseEnd = true;
    BarDecision pickup = makeDecision(0, 0.6f);
    pickup.fillChance = 0.6f;
    pickup.activityDelta = 0.02f;
    // decisionsForBars gives each of the eight bars its own decision, otherwise a copy of pickup.
    applySongMapTransitions(bars, decisionsForBars(8, pickup));

    // A count of 1 is the single snare of a fillChance 0.6 pickup. Bar 5, only two bars after bar
    // 3, gets none; bar 7, four bars after, gets one again.
    EXPECT_EQ(countLane(bars[3].hits, "snare"), 1);
    EXPECT_EQ(countLane(bars[5].hits, "snare"), 0);
    EXPECT_EQ(countLane(bars[7].hits, "snare"), 1);
}

// Restraint 0.7 makes the filter drop the entry bar's crash. The crash returns only when at least
// four bars have passed since bar 0's crash: entry 3 stays without one, while entry 4 gets a
// three-step crash at 98 in a drop and 88 in a verse. The returned crash replaces the closed hat
// on step 0 but leaves the one at 0.06.
TEST(SongMapTransitions, ARemovedEntryCrashComesBackFourBarsAfterTheLastCrash)
{
    struct Case
    {
        int entryBar;
        const char* label;
        int velocity; // 0: no crash
    };
    const Case cases[] = {{3, "drop", 0}, {4, "drop", 98}, {4, "verse", 88}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entryBar);
        SCOPED_TRACE(c.label);
        std::vector<BarPattern> bars;
        // Bars before the entry form a verse from bar 0; the entry opens a four-bar section with
        // the case's label.
        for (int i = 0; i < c.entryBar; ++i)
            bars.push_back(makeBar(i, "verse", 0, c.entryBar));
        for (int i = c.entryBar; i < c.entryBar + 4; ++i)
            bars.push_back(makeBar(i, c.label, c.entryBar, c.entryBar + 4));
        // Bar 0's crash is the last crash that the spacing counts from.
        bars[0].hits = {hit("crash", 0)};
        bars[static_cast<size_t>(c.entryBar)].hits = {hit("crash", 0), hit("closed_hat", 0),
                                                      hit("closed_hat", 0.06f)};

        // Bar 0 keeps its crash; the calm entry loses its own in the filter.
        auto keep = makeDecision(0, 0.6f);
        auto entry = makeDecision(c.entryBar, 0.6f);
        entry.restraint = 0.7f;
        entry.crashChance = 0.5f;
        applySongMapTransitions(bars, {keep, entry});

        ASSERT_EQ(countLane(bars[0].hits, "crash"), 1);
        const auto& hits = bars[static_cast<size_t>(c.entryBar)].hits;
        if (c.velocity == 0)
        {
            EXPECT_EQ(countLane(hits, "crash"), 0);
            // Without a returned crash both hats survive.
            EXPECT_EQ(countLane(hits, "closed_hat"), 2);
            continue;
        }
        ASSERT_EQ(countLane(hits, "crash"), 1);
        // The returned crash is appended after the bar's other hits.
        EXPECT_EQ(hits.back().velocity, c.velocity);
        EXPECT_EQ(hits.back().lengthSteps, 3);
        EXPECT_FALSE(hasHit(hits, "closed_hat", 0.0f));
        EXPECT_TRUE(hasHit(hits, "closed_hat", 0.06f));
    }
}

// The entry rises by activityDelta 0.2 with crashChance 0.54 and had no crash of its own. It gains
// one only six bars after the last crash: entry 5 gets none, and entry 6 gets one at 102, placed
// after the kick, while the closed hat on step 0 goes.
TEST(SongMapTransitions, ARisingEntryGetsANewCrashSixBarsAfterTheLast)
{
    for (const int entryBar : {5, 6})
    {
        SCOPED_TRACE(entryBar);
        std::vector<BarPattern> bars;
        for (int i = 0; i < entryBar; ++i)
            bars.push_back(makeBar(i, "verse", 0, entryBar));
        for (int i = entryBar; i < entryBar + 4; ++i)
            bars.push_back(makeBar(i, "drop", entryBar, entryBar + 4, 0.9f));
        bars[0].hits = {hit("crash", 0)};
        bars[static_cast<size_t>(entryBar)].hits = {hit("closed_hat", 0), hit("kick", 0)};

        auto entry = makeDecision(entryBar, 0.6f);
        entry.activityDelta = 0.2f;
        entry.crashChance = 0.54f;
        entry.restraint = 0.5f;
        applySongMapTransitions(bars, {makeDecision(0, 0.6f), entry});

        const auto& hits = bars[static_cast<size_t>(entryBar)].hits;
        if (entryBar == 5)
        {
            EXPECT_EQ(countLane(hits, "crash"), 0);
            continue;
        }
        // Only kick and crash remain, because the hat on step 0 made way for the crash.
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(hits[0].lane, "kick");
        EXPECT_EQ(hits[1].lane, "crash");
        EXPECT_EQ(hits[1].velocity, 102);
    }
}

TEST(SongMapTransitions, AWantedFillThatTheCalmFilterTookIsRestoredSofter)
{
    // A calm plain bar loses its toms; the song map still wants a fill, so the first of them
    // comes back at 0.88 of its velocity, at most 74.
    auto bars = verseBars();
    bars[1].hits = {hit("kick", 0), hit("tom_1", 9, 100), hit("tom_2", 10, 60)};
    auto d = makeDecision(1, 0.6f);
    d.restraint = 0.7f;
    d.fillChance = 0.32f;
    applySongMapTransitions(bars, {d});

    ASSERT_EQ(bars[1].hits.size(), 2u);
    EXPECT_EQ(bars[1].hits[1].lane, "tom_1");
    // 100 times 0.88 is 88, which the cap of 74 lowers; tom_2 is not restored.
    EXPECT_EQ(bars[1].hits[1].velocity, 74);

    // Without the wish for a fill the toms stay away.
    bars = verseBars();
    bars[1].hits = {hit("kick", 0), hit("tom_1", 9, 100), hit("tom_2", 10, 60)};
    d.fillChance = 0.1f;
    applySongMapTransitions(bars, {d});
    EXPECT_EQ(bars[1].hits.size(), 1u);
}

} // namespace
} // namespace tambrelo
