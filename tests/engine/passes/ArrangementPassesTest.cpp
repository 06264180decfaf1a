/*
 * Tests the arrangement passes that reshape bar hit lists in place: a per-hit fill filter, an
 * energy check on section labels, and four passes that each take the whole song's bars. songBars
 * builds a song from section specs, and describe turns hits into "lane@step/velocity" strings,
 * with an f suffix on fill hits. Each test puts hits on chosen bars, runs one pass and compares
 * the described lists, so the order of the hits counts too.
 */
#include "engine/passes/ArrangementPasses.h"

#include "tests/engine/passes/TestHits.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

using test::hit;

// Each section covers startBar up to but not including endBar; energy and letter have defaults, so
// most specs give only a label and bars.
struct SectionSpec
{
    const char* label;
    int startBar;
    int endBar;
    float energy = 0.5f;
    const char* letter = "A";
};

// One bar per bar number; each section is one phrase, numbered by section.
std::vector<BarPattern> songBars(std::initializer_list<SectionSpec> sections)
{
    std::vector<BarPattern> bars;
    // index counts sections, so each section is also its own phrase.
    int index = 0;
    for (const auto& s : sections)
    {
        for (int b = s.startBar; b < s.endBar; ++b)
        {
            BarPattern bar;
            bar.barIndex = b;
            bar.sectionLabel = s.label;
            bar.sectionStart = s.startBar;
            bar.sectionEnd = s.endBar;
            bar.sectionEnergy = s.energy;
            bar.sectionIndex = index;
            bar.variantLetter = s.letter;
            bar.plan.phraseIndex = index;
            bar.plan.positionInPhrase = b - s.startBar;
            // phraseLength is 8 whatever the section's size; only phraseStart and phraseEnd follow
            // its bounds, so {"verse", 0, 4} marks bar 0 as start and bar 3 as end.
            bar.plan.phraseLength = 8;
            bar.plan.phraseStart = b == s.startBar;
            bar.plan.phraseEnd = b == s.endBar - 1;
            bars.push_back(bar);
        }
        ++index;
    }
    return bars;
}

// Steps print with two decimals, so 14.5 reads "14.50".
std::vector<std::string> describe(const HitList& hits)
{
    std::vector<std::string> out;
    for (const auto& h : hits)
        out.push_back(h.lane.toStdString() + "@" + juce::String(h.step, 2).toStdString() + "/" +
                      std::to_string(h.velocity) + (h.isFill ? "f" : ""));
    return out;
}

using Texts = std::vector<std::string>;

// A lane at 7.75 gives true and one at 7.7 false; tom_mid gives false even on step 12; "Snare"
// matches whatever its case; a closed hat at 14 with velocity 54 gives true.
TEST(ArrangementPasses, RemoveFillAndOffGridHitsSparesTomMid)
{
    EXPECT_TRUE(removeFillAndOffGridHits(hit("tom_1", 7.75f)));
    EXPECT_FALSE(removeFillAndOffGridHits(hit("tom_1", 7.7f)));
    EXPECT_FALSE(removeFillAndOffGridHits(hit("tom_mid", 12.0f)));
    EXPECT_TRUE(removeFillAndOffGridHits(hit("Snare", 6.0f)));
    EXPECT_FALSE(removeFillAndOffGridHits(hit("snare", 8.2f)));
    EXPECT_TRUE(removeFillAndOffGridHits(hit("closed_hat", 14.0f, 54)));
    EXPECT_FALSE(removeFillAndOffGridHits(hit("ride", 15.0f, 20)));
}

// drop and chorus count at any energy; other labels need at least 0.72.
TEST(ArrangementPasses, HighEnergySection)
{
    EXPECT_TRUE(isHighEnergySection("drop", 0.1f));
    EXPECT_TRUE(isHighEnergySection("chorus", 0.1f));
    EXPECT_TRUE(isHighEnergySection("verse", 0.72f));
    EXPECT_FALSE(isHighEnergySection("verse", 0.71f));
}

// Bar 1 is the verse's last bar, just before the next section. Letters A, C and E trim it to kick,
// snare 4 and tom_mid and add a closing fill snare at 14 with velocity 68; B leaves out that
// snare; before a drop the bar stays as it was.
TEST(ArrangementPasses, CalmBarBeforeBreakOrOutroByLetter)
{
    const HitList busy = {hit("kick", 0),   hit("snare", 4),    hit("snare", 6.5f),
                          hit("tom_1", 12), hit("tom_mid", 12), hit("closed_hat", 14.5f, 50),
                          hit("perc_1", 9)};
    struct Case
    {
        const char* next;
        const char* letter;
        Texts expected;
    };
    const Case cases[] = {
        {"break", "A", {"kick@0.00/80", "snare@4.00/80", "tom_mid@12.00/80", "snare@14.00/68f"}},
        {"outro", "C", {"kick@0.00/80", "snare@4.00/80", "tom_mid@12.00/80", "snare@14.00/68f"}},
        {"break", "B", {"kick@0.00/80", "snare@4.00/80", "tom_mid@12.00/80"}},
        {"outro", "E", {"kick@0.00/80", "snare@4.00/80", "tom_mid@12.00/80", "snare@14.00/68f"}},
        {"drop", "A", describe(busy)},
    };
    for (const auto& c : cases)
    {
        auto bars = songBars({{"verse", 0, 2, 0.5f, c.letter}, {c.next, 2, 4}});
        bars[0].hits = busy;
        bars[1].hits = busy;
        calmBarBeforeBreakOrOutro(bars);
        // Bar 0 is not next to the next section and must come back unchanged.
        EXPECT_EQ(describe(bars[0].hits), describe(busy)) << c.next << c.letter;
        EXPECT_EQ(describe(bars[1].hits), c.expected) << c.next << c.letter;
    }
}

TEST(ArrangementPasses, FillsSurviveOnlyOnPhraseEnds)
{
    auto bars = songBars({{"verse", 0, 4}});
    bars[0].hits = {hit("snare", 6), hit("tom_2", 9), hit("closed_hat", 14.5f, 50),
                    hit("snare", 3.8f)};
    addBuildSnarePickups(bars);
    EXPECT_EQ(describe(bars[0].hits), (Texts{"snare@3.80/80"}));
}

// The fill snare at 10 with velocity 90 becomes one fill snare at 14 with velocity 48; the other
// snare and the tom go, and the kick stays.
TEST(ArrangementPasses, OddPhraseEndKeepsOneClosingStroke)
{
    auto bars = songBars({{"intro", 0, 1}, {"verse", 1, 5}});
    bars[2].plan.phraseEnd = true; // phrase 1, not the section's last bar
    bars[2].hits = {hit("kick", 0), hit("snare", 10, 90, true), hit("snare", 11), hit("tom_1", 13)};
    addBuildSnarePickups(bars);
    EXPECT_EQ(describe(bars[2].hits), (Texts{"kick@0.00/80", "snare@14.00/48f"}));
}

// A build whose last bar is 6 gets a fill snare at 15 with velocity 74; one ending on bar 5, a bar
// nearer bar 0's dense fill, gets none. songBars' end is exclusive, hence buildEnd + 1.
TEST(ArrangementPasses, BuildPickupWaitsForFatigueToDecay)
{
    const HitList denseFill = {hit("snare", 10), hit("snare", 11), hit("snare", 13),
                               hit("tom_1", 14), hit("tom_1", 15)};
    for (const auto& [buildEnd, expectPickup] : {std::pair{6, true}, std::pair{5, false}})
    {
        auto bars = songBars({{"verse", 0, 1}, {"verse", 1, 2}, {"build", 2, buildEnd + 1}});
        bars[0].hits = denseFill;
        addBuildSnarePickups(bars);
        EXPECT_EQ(bars[0].hits.size(), 5u); // the first dense fill is kept whole
        const Texts expected = expectPickup ? Texts{"snare@15.00/74f"} : Texts{};
        EXPECT_EQ(describe(bars.back().hits), expected) << buildEnd;
    }
}

// Bar 3 ends a phrase three bars after bar 0's dense fill, and its four hits shrink to one snare
// at 14 with velocity 48.
TEST(ArrangementPasses, DenseFillsCloseTogetherAreThinned)
{
    const HitList denseFill = {hit("snare", 10), hit("snare", 11), hit("snare", 13),
                               hit("tom_1", 14)};
    auto bars = songBars({{"verse", 0, 1}, {"verse", 1, 3}, {"drop", 3, 4}});
    bars[0].hits = denseFill;
    bars[3].hits = denseFill; // phrase end three bars after the last dense one
    addBuildSnarePickups(bars);
    EXPECT_EQ(bars[0].hits.size(), 4u);
    EXPECT_EQ(describe(bars[3].hits), (Texts{"snare@14.00/48"}));
}

// Bar 1's drop counts as high energy even at 0.3 and, being empty, gets the whole backbeat. Bar
// 3's verse at 0.8 keeps its hat at 2 and gains only a kick on 0, placed after it. The drop after
// a build stays empty.
TEST(ArrangementPasses, HighEnergyEntryAfterBreakIsAnchored)
{
    auto bars = songBars({{"break", 0, 1},
                          {"drop", 1, 2, 0.3f},
                          {"break", 2, 3},
                          {"verse", 3, 4, 0.8f},
                          {"build", 4, 5},
                          {"drop", 5, 6}});
    bars[3].hits = {hit("closed_hat", 2)};
    bars[5].hits = {};
    anchorHighEnergyBackbeat(bars);
    EXPECT_EQ(describe(bars[1].hits),
              (Texts{"kick@0.00/112", "snare@4.00/96", "snare@12.00/98", "closed_hat@2.00/76",
                     "closed_hat@6.00/76", "closed_hat@10.00/76", "closed_hat@14.00/76"}));
    EXPECT_EQ(describe(bars[3].hits), (Texts{"closed_hat@2.00/80", "kick@0.00/112"}));
    EXPECT_TRUE(bars[5].hits.empty()); // a drop after a build is left alone

    // A kick 0.14 steps late still counts as the downbeat here, so nothing is added.
    auto kept = songBars({{"break", 0, 1}, {"drop", 1, 2}});
    kept[1].hits = {hit("kick", 0.14f), hit("ride", 8)};
    anchorHighEnergyBackbeat(kept);
    EXPECT_EQ(kept[1].hits.size(), 2u);
}

// Crashes sit on the first bar of each section.
TEST(ArrangementPasses, CrashesAtEntriesAndSpaced)
{
    const HitList withCrash = {hit("crash", 0), hit("closed_hat", 0), hit("closed_hat", 0.06f)};
    auto bars = songBars({{"drop", 0, 5, 0.8f},
                          {"drop", 5, 8, 0.8f},
                          {"build", 8, 13},
                          {"build", 13, 16},
                          {"drop", 16, 20, 0.5f}});
    for (int b : {0, 5, 8, 13, 16})
        bars[static_cast<std::size_t>(b)].hits = withCrash;
    placeSectionCrashes(bars);

    // Where a crash stays, the closed hat on exactly step 0 goes and the one at 0.06 stays.
    const Texts kept = {"crash@0.00/80", "closed_hat@0.06/80"};
    EXPECT_EQ(describe(bars[0].hits), kept);
    EXPECT_EQ(describe(bars[5].hits), kept); // strong drop entries ignore the spacing
    const Texts dropped = {"closed_hat@0.00/80", "closed_hat@0.06/80"};
    EXPECT_EQ(describe(bars[8].hits), dropped); // a build entry three bars after a kept crash
    EXPECT_EQ(describe(bars[13].hits), kept);   // eight bars after it
    // The drop at 0.5, three bars after the crash kept at 13, loses its crash and its hat on 0 and
    // gains an open hat at velocity 84.
    EXPECT_EQ(describe(bars[16].hits),
              (Texts{"closed_hat@0.00/80", "closed_hat@0.06/80", "open_hat@0.00/84"}));
}

TEST(ArrangementPasses, StrongPhraseStartInsideADropKeepsItsCrash)
{
    // In a one-section song, songBars marks only bar 0 as a phrase start, so bar 8 is marked by
    // hand.
    auto bars = songBars({{"drop", 0, 16, 0.9f}});
    bars[8].plan.phraseStart = true;
    bars[8].hits = {hit("crash", 0)};
    bars[4].hits = {hit("crash", 0)}; // no phrase start: goes, and is no entry either
    placeSectionCrashes(bars);
    EXPECT_TRUE(bars[4].hits.empty());
    EXPECT_EQ(bars[8].hits.size(), 1u);
}

// Each pass must take an empty bar list without indexing into it.
TEST(ArrangementPasses, EmptyListsAreLeftAlone)
{
    std::vector<BarPattern> none;
    calmBarBeforeBreakOrOutro(none);
    addBuildSnarePickups(none);
    anchorHighEnergyBackbeat(none);
    placeSectionCrashes(none);
    EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace tambrelo
