/*
 * Tests generateFromSongMap, the preview entry that generates drum bars from sections plus per-bar
 * decisions. With no decisions it must match generateFromSections. It must still fill its report
 * when there are no sections. Non-finite scores must act as zero, and the same input must give the
 * same bars. A near-silent stretch of decisions must empty those bars.
 */
#include "engine/preview/SongMapGeneration.h"

#include "engine/arrangement/StableGeneration.h"

#include <gtest/gtest.h>

#include <limits>

namespace tambrelo
{
namespace
{

// Six sections covering bars 0 to 32, with a quiet break at bars 16 to 20 between two drops.
std::vector<ArrangementSection> song()
{
    return {{"intro", 0, 4, 0.3f, 0},    {"build", 4, 8, 0.6f, 1},  {"drop", 8, 16, 0.95f, 2},
            {"break", 16, 20, 0.15f, 3}, {"drop", 20, 28, 0.9f, 4}, {"outro", 28, 32, 0.35f, 5}};
}

HostMusicalContext context()
{
    return {true, 124.0, true, 4, 4};
}

// Only lane, step, velocity, fill flag and the half-bar cut are compared; other hit fields may
// differ.
void expectSameBars(const DrumArrangement& a, const DrumArrangement& b)
{
    ASSERT_EQ(a.bars.size(), b.bars.size());
    for (size_t i = 0; i < a.bars.size(); ++i)
    {
        const auto& x = a.bars[i].hits;
        const auto& y = b.bars[i].hits;
        ASSERT_EQ(x.size(), y.size()) << "bar " << i;
        for (size_t j = 0; j < x.size(); ++j)
        {
            EXPECT_EQ(x[j].lane, y[j].lane);
            EXPECT_EQ(x[j].step, y[j].step);
            EXPECT_EQ(x[j].velocity, y[j].velocity);
            EXPECT_EQ(x[j].isFill, y[j].isFill);
        }
        EXPECT_EQ(a.bars[i].halfBarCut, b.bars[i].halfBarCut);
    }
}

// The bar index is followed by ten fields, each set to the one score.
std::vector<BarDecision> decisionsFor(int bars, float score)
{
    std::vector<BarDecision> decisions;
    for (int i = 0; i < bars; ++i)
        decisions.push_back(
            {i, score, score, score, score, score, score, score, score, score, score});
    return decisions;
}

TEST(SongMapGeneration, WithoutDecisionsItGeneratesWhatTheStableEntryDoes)
{
    DspControls controls;
    controls.fillStyle = 2;
    // An empty decision list is the case that must reproduce the stable entry bar for bar, with
    // the same arrangement line.
    const auto preview = generateFromSongMap(song(), "pop", controls, context(), {});
    const auto stable = generateFromSections(song(), "pop", controls, context());
    expectSameBars(preview, stable);
    EXPECT_EQ(preview.report.arrangementLine, stable.report.arrangementLine);
}

TEST(SongMapGeneration, ReportsAlsoWithoutBars)
{
    // No sections means no bars, yet the report still carries its low-confidence text and default
    // bar grid.
    const auto arrangement = generateFromSongMap({}, "edm", {}, context(), decisionsFor(4, 0.5f));
    EXPECT_TRUE(arrangement.bars.empty());
    EXPECT_EQ(arrangement.report.arrangementLine, "Low confidence arrangement map");
    EXPECT_EQ(arrangement.report.barGrid, "4-bar default used");
}

TEST(SongMapGeneration, NonFiniteScoresReadAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto odd = decisionsFor(32, nan);
    // Even bars get mixes of +inf, -inf and NaN, and odd bars keep all-NaN scores. Together they
    // cover each non-finite kind in each score field.
    for (size_t i = 0; i < odd.size(); i += 2)
        odd[i] = {static_cast<int>(i), inf, -inf, nan, inf, -inf, nan, inf, -inf, nan, inf};
    const auto fromOdd = generateFromSongMap(song(), "edm", {}, context(), odd);
    const auto fromZero = generateFromSongMap(song(), "edm", {}, context(), decisionsFor(32, 0.0f));
    expectSameBars(fromOdd, fromZero);
}

TEST(SongMapGeneration, IsRepeatableAndFollowsTheDecisions)
{
    auto decisions = decisionsFor(32, 0.5f);
    for (int bar = 16; bar < 20; ++bar) // the break is heard as nearly silent
    {
        auto& d = decisions[static_cast<size_t>(bar)];
        d.targetActivity = 0.05f;
        d.measuredEnergy = 0.05f;
        d.restraint = 0.8f;
    }
    const auto first = generateFromSongMap(song(), "house", {}, context(), decisions);
    const auto second = generateFromSongMap(song(), "house", {}, context(), decisions);
    expectSameBars(first, second);
    EXPECT_EQ(first.report.arrangementLine, second.report.arrangementLine);
    EXPECT_EQ(first.report.patternConsistency, second.report.patternConsistency);

    ASSERT_EQ(first.bars.size(), 32u);
    // The four break bars must come out with no hits, while bar 20, the first bar of the second
    // drop, must have some.
    for (int bar = 16; bar < 20; ++bar)
        EXPECT_TRUE(first.bars[static_cast<size_t>(bar)].hits.empty()) << bar;
    EXPECT_FALSE(first.bars[20].hits.empty());
}

} // namespace
} // namespace tambrelo
