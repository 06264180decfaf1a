#include "engine/passes/FillStylePass.h"
#include "engine/model/FillStyle.h"
#include "tests/engine/lanes/HitListText.h"

#include <gtest/gtest.h>

#include <map>

namespace tambrelo
{
namespace
{

using testing::hitsText;
using testing::parseHits;

struct FixtureBar
{
    const char* label;
    int start, end;
    bool phraseEnd;
    const char* hits;
};

// Intro, a three-bar verse, a two-bar drop, a break and an outro, with fills of every kind.
const FixtureBar fixtureBars[] = {
    {"intro", 0, 1, true, "closed_hat 2 (1, 34), closed_hat 14 (1, 33)*"},
    {"verse", 1, 4, false,
     "kick 0 (2, 100), snare 4 (2, 90), closed_hat 2 (1, 76), snare 13 (1, 31)*, "
     "snare 15 (1, 38)*"},
    {"verse", 1, 4, false,
     "kick 0 (2, 100), kick 8 (2, 96), snare 12 (2, 92), closed_hat 10 (1, 74)"},
    {"verse", 1, 4, true,
     "kick 0.3 (2, 100), snare 4 (2, 90), closed_hat 6 (1, 76), tom_1 8 (1, 82)*, "
     "tom_2 10 (1, 90)*, perc_1 11 (1, 86)*"},
    {"drop", 4, 6, false,
     "kick 7 (2, 104), kick 11 (2, 100), crash 0 (3, 112), snare 4 (2, 96), open_hat 2 (2, 88)"},
    {"drop", 4, 6, true,
     "kick 0 (2, 104), perc_1 7.5 (1, 60), snare 8 (1, 80)*, closed_hat 2 (1, 80)"},
    {"break", 6, 7, true, "snare 10 (1, 70)*, snare 14.5 (1, 76)*, snare 15 (1, 88)*"},
    {"outro", 7, 8, true, "kick 0 (2, 90), closed_hat 2 (1, 70), perc_2 8 (1, 28)*"},
};

DrumArrangement makeFixture(int numerator = 4, int denominator = 4)
{
    DrumArrangement arrangement;
    arrangement.numerator = numerator;
    arrangement.denominator = denominator;
    for (const auto& f : fixtureBars)
    {
        BarPattern bar;
        bar.barIndex = static_cast<int>(arrangement.bars.size());
        bar.sectionLabel = f.label;
        bar.sectionStart = f.start;
        bar.sectionEnd = f.end;
        bar.plan.phraseEnd = f.phraseEnd;
        bar.hits = parseHits(f.hits);
        arrangement.bars.push_back(bar);
    }
    arrangement.totalBars = static_cast<int>(arrangement.bars.size());
    return arrangement;
}

std::string barText(const BarPattern& bar)
{
    return hitsText(bar.hits) + (bar.halfBarCut ? " [cut]" : "");
}

// Runs the pass over the fixture and checks every bar: the listed bars as given, the rest as
// they were.
void expectBars(const char* style, int fillStyle, float fillFrequency,
                const std::map<int, std::string>& changed, int numerator = 4, int denominator = 4)
{
    auto arrangement = makeFixture(numerator, denominator);
    const auto original = arrangement;
    DspControls controls;
    controls.fillStyle = fillStyle;
    controls.fillFrequency = fillFrequency;
    applyFillStyle(arrangement, style, controls);

    ASSERT_EQ(arrangement.bars.size(), original.bars.size());
    for (size_t i = 0; i < arrangement.bars.size(); ++i)
    {
        const auto found = changed.find(static_cast<int>(i));
        const auto expected = found != changed.end() ? found->second : barText(original.bars[i]);
        EXPECT_EQ(barText(arrangement.bars[i]), expected) << "bar " << i;
    }
}

const std::string synthpopGroove =
    "kick 0 (2, 106), kick 4 (2, 106), kick 8 (2, 106), kick 12 (2, 106), snare 4 (2, 101), "
    "snare 12 (2, 104), closed_hat 0 (1, 69), closed_hat 1 (1, 69), closed_hat 2 (1, 94), "
    "closed_hat 3 (1, 69), closed_hat 4 (1, 69), closed_hat 5 (1, 69), closed_hat 6 (1, 94), "
    "closed_hat 7 (1, 69), closed_hat 8 (1, 69), closed_hat 9 (1, 69), closed_hat 10 (1, 94), "
    "closed_hat 11 (1, 69), closed_hat 12 (1, 69), closed_hat 13 (1, 69), "
    "closed_hat 14 (1, 94), closed_hat 15 (1, 69)";

// Every bar without its fills, as the transition styles leave the bars they do not reshape.
const std::map<int, std::string> fillsRemoved{
    {0, "closed_hat 2 (1, 34)"},
    {1, "kick 0 (2, 100), snare 4 (2, 90), closed_hat 2 (1, 76)"},
    {3, "kick 0.3 (2, 100), snare 4 (2, 90), closed_hat 6 (1, 76)"},
    {5, "kick 0 (2, 104), perc_1 7.5 (1, 60), closed_hat 2 (1, 80)"},
    {6, ""},
    {7, "kick 0 (2, 90), closed_hat 2 (1, 70)"},
};

std::map<int, std::string> fillsRemovedAnd(const std::map<int, std::string>& changes)
{
    auto bars = fillsRemoved;
    for (const auto& [bar, text] : changes)
        bars[bar] = text;
    return bars;
}

TEST(FillStylePass, ClassicLeavesTheArrangement)
{
    expectBars("edm", FillStyle::classic, 5.0f, {});
    expectBars("Trap Drums", FillStyle::classic, 10.0f, {});
}

TEST(FillStylePass, SyncopatedInAnyMetre)
{
    const std::map<int, std::string> syncopated{
        // One fill: one stroke on its step (at most 14), 7 softer, lanes rotating by bar.
        {0, "closed_hat 2 (1, 34), perc_2 14 (1, 26)*"},
        // Two fills a step apart: one stroke at 14 from the louder one.
        {1, "kick 0 (2, 100), snare 4 (2, 90), closed_hat 2 (1, 76), snare 14 (1, 31)*"},
        // Three fills over three steps: two strokes, last - 3 (14 softer) and last (7 softer).
        {3, "kick 0.3 (2, 100), snare 4 (2, 90), closed_hat 6 (1, 76), perc_1 8 (1, 76)*, "
            "perc_2 11 (1, 83)*"},
        // perc_1 is taken by the hit at 7.5, so the stroke moves on to perc_2.
        {5, "kick 0 (2, 104), perc_1 7.5 (1, 60), closed_hat 2 (1, 80), perc_2 8 (1, 73)*"},
        // Breaks keep one snare at 14 at the loudest of their fills from step 14 on.
        {6, "snare 14 (1, 88)*"},
        // The snare is refused on the backbeat step 8; perc_1 takes it.
        {7, "kick 0 (2, 90), closed_hat 2 (1, 70), perc_1 8 (1, 21)*"},
    };
    expectBars("edm", FillStyle::syncopated, 5.0f, syncopated);
    expectBars("edm", FillStyle::syncopated, 5.0f, syncopated, 7, 8);
}

TEST(FillStylePass, SyncopatedStrokeCountsAndLanes)
{
    const struct
    {
        const char* name;
        int barIndex;
        const char* hits;
        const char* expected;
    } cases[] = {
        {"span 6 gives three strokes, the last at most 14", 0,
         "snare 4 (2, 96), tom_1 8 (1, 60)*, tom_2 10 (1, 90)*, snare 15 (1, 70)*",
         "snare 4 (2, 96), snare 9 (1, 90)*, perc_1 11 (1, 76)*, perc_2 14 (1, 83)*"},
        {"span 2 moves the middle stroke to last - 2; the backbeat refuses the snare", 1,
         "kick 0 (2, 100), snare 10 (1, 40)*, snare 12 (1, 50)*",
         "kick 0 (2, 100), perc_2 10 (1, 36)*, perc_1 12 (1, 43)*"},
        {"three fills within a step give one stroke", 0,
         "snare 13 (1, 60)*, snare 14 (1, 70)*, snare 15 (1, 65)*", "perc_2 14 (1, 63)*"},
        {"soft fills are raised to velocity 20", 2, "snare 6 (1, 25)*, snare 14 (1, 24)*",
         "snare 11 (1, 20)*, perc_1 14 (1, 20)*"},
        {"a stroke whose three lanes are taken is dropped", 0,
         "perc_1 7.5 (1, 60), perc_2 8 (1, 60), tom_1 8 (1, 80)*",
         "perc_1 7.5 (1, 60), perc_2 8 (1, 60)"},
        {"a hit ending at 7.95 leaves the lane free", 0,
         "perc_1 6.95 (1, 60), perc_2 8 (1, 60), tom_1 8 (1, 80)*",
         "perc_1 6.95 (1, 60), perc_2 8 (1, 60), perc_1 8 (1, 73)*"},
    };
    for (const auto& c : cases)
    {
        BarPattern bar;
        bar.barIndex = c.barIndex;
        bar.sectionLabel = "verse";
        bar.sectionStart = 0;
        bar.sectionEnd = 8;
        bar.hits = parseHits(c.hits);
        std::vector<BarPattern> bars{bar};
        applySyncopatedFill(bars);
        EXPECT_EQ(hitsText(bars[0].hits), c.expected) << c.name;
    }
}

TEST(FillStylePass, SynthpopGrooveOnlyInFourFour)
{
    expectBars("synthpop", FillStyle::classic, 5.0f,
               {
                   {1, "snare 13 (1, 31)*, snare 15 (1, 38)*, " + synthpopGroove},
                   {2, synthpopGroove},
                   {3, "tom_1 8 (1, 82)*, tom_2 10 (1, 90)*, perc_1 11 (1, 86)*, " +
                           synthpopGroove + ", open_hat 14 (2, 91)"},
                   {4, "crash 0 (3, 112), " + synthpopGroove},
                   {5, "perc_1 7.5 (1, 60), snare 8 (1, 80)*, " + synthpopGroove +
                           ", open_hat 14 (2, 91)"},
               });
    expectBars(" SynthPop ", FillStyle::classic, 5.0f, {}, 3, 4);
    expectBars("synthpop", FillStyle::classic, 5.0f, {}, 6, 8);
}

TEST(FillStylePass, TransitionStyles)
{
    // Only the verse's last bar leads into another groove section at FILLS 5: the drop's last
    // bar goes into the break, the outro and the song end have nothing after them.
    const auto verseEnd = "kick 0.3 (2, 100), snare 4 (2, 90), closed_hat 6 (1, 76), ";
    const auto dropEntryWithKick =
        "kick 7 (2, 104), kick 11 (2, 100), crash 0 (3, 112), snare 4 (2, 96), "
        "open_hat 2 (2, 88), kick 0 (2, 106)";

    expectBars(
        "edm", FillStyle::tomFill, 5.0f,
        fillsRemovedAnd({{3, std::string(verseEnd) + "tom_2 12 (1, 88)*, tom_2 13 (1, 93)*, "
                                                     "tom_mid 14 (1, 98)*, tom_1 15 (1, 104)*"},
                         {4, dropEntryWithKick}}));

    expectBars("edm", FillStyle::snareBuild, 5.0f,
               fillsRemovedAnd({{3, "closed_hat 6 (1, 76), kick 0 (2, 106), kick 4 (2, 106), "
                                    "kick 8 (2, 106), kick 12 (2, 106), snare 0 (1, 55)*, "
                                    "snare 4 (1, 63)*, snare 8 (1, 71)*, snare 10 (1, 79)*, "
                                    "snare 12 (1, 87)*, snare 13 (1, 95)*, snare 14 (1, 103)*, "
                                    "snare 15 (1, 111)*"}}));

    expectBars("edm", FillStyle::drumStop, 5.0f,
               fillsRemovedAnd({{3, std::string(verseEnd) + "snare 12 (1, 115)* [cut]"},
                                {4, dropEntryWithKick}}));

    // At FILLS 7 the verse's odd bar stops too; the next bar, also due, is skipped after the
    // cut, and only takes the downbeat kick (0.3 moved onto 0).
    expectBars("edm", FillStyle::drumStop, 7.0f,
               fillsRemovedAnd({{2, "kick 0 (2, 100), snare 12 (1, 115)* [cut]"},
                                {3, "kick 0 (2, 100), snare 4 (2, 90), closed_hat 6 (1, 76)"}}));

    for (const int style : {FillStyle::tomFill, FillStyle::snareBuild, FillStyle::drumStop})
    {
        expectBars("edm", style, 5.0f, {}, 3, 4); // not even the fills go outside 4/4
        expectBars("edm", style, 5.0f, {}, 4, 8);
    }
}

TEST(FillStylePass, EmptyArrangement)
{
    DrumArrangement arrangement;
    DspControls controls;
    controls.fillStyle = FillStyle::syncopated;
    applyFillStyle(arrangement, "synthpop", controls);
    controls.fillStyle = FillStyle::drumStop;
    applyFillStyle(arrangement, "synthpop", controls);
    EXPECT_TRUE(arrangement.bars.empty());
}

} // namespace
} // namespace tambrelo
