#include "engine/preview/SongMapSilence.h"

#include "tests/engine/preview/PreviewFixtures.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{
using namespace tambrelo::test;

BarDecision sparse(int bar)
{
    auto d = makeDecision(bar, 0.5f);
    d.targetActivity = 0.05f;
    d.measuredEnergy = 0.1f;
    return d;
}

BarDecision active(int bar)
{
    auto d = makeDecision(bar, 0.5f);
    d.targetActivity = 0.45f;
    d.measuredEnergy = 0.3f;
    return d;
}

void giveEveryBarAKick(std::vector<BarPattern>& bars)
{
    for (auto& b : bars)
        b.hits = {hit("kick", 0)};
}

std::vector<bool> silentBars(const std::vector<BarPattern>& bars)
{
    std::vector<bool> silent;
    for (const auto& b : bars)
        silent.push_back(b.hits.empty());
    return silent;
}

TEST(SongMapSilence, SparseBarPredicates)
{
    const auto intro = makeBar(0, "intro", 0, 4, 0.3f);
    EXPECT_TRUE(isSparseDecisionBar(intro, sparse(0)));
    EXPECT_FALSE(isSparseDecisionBar(makeBar(0, "verse", 0, 4, 0.3f), sparse(0)));
    auto unsure = sparse(0);
    unsure.decisionConfidence = 0.49f;
    EXPECT_FALSE(isSparseDecisionBar(intro, unsure));

    // Any kind is sparse when nearly nothing plays in a quiet section.
    auto hush = makeDecision(0, 0.5f);
    hush.restraint = 0.7f;
    hush.targetActivity = 0.1f;
    hush.measuredEnergy = 0.1f;
    EXPECT_TRUE(isSparseDecisionBar(makeBar(0, "verse", 0, 4, 0.2f), hush));
    EXPECT_FALSE(isSparseDecisionBar(makeBar(0, "verse", 0, 4, 0.21f), hush));

    auto loud = makeDecision(4, 0.5f);
    loud.targetActivity = 0.5f;
    loud.measuredEnergy = 0.34f;
    EXPECT_TRUE(isStrongSectionEntry(makeBar(4, "chorus", 4, 8, 0.52f), loud));
    EXPECT_FALSE(isStrongSectionEntry(makeBar(5, "drop", 4, 8, 0.52f), loud));
    EXPECT_FALSE(isStrongSectionEntry(makeBar(4, "outro", 4, 8, 0.9f), loud));
}

TEST(SongMapSilence, ASparseIntroSilencesUntilAStrongEntry)
{
    // Bar 2 has no decision and keeps its hits; the intro's bars 1 and 3 are merely active once.
    auto bars = makeBars({{"intro", 4}, {"drop", 2}});
    giveEveryBarAKick(bars);
    bars[4].sectionEnergy = 0.9f;
    auto entry = active(4);
    entry.targetActivity = 0.6f;
    entry.measuredEnergy = 0.5f;
    applySongMapSilencePass(bars, {sparse(0), active(1), makeDecision(3, 0.2f), entry, active(5)});
    EXPECT_EQ(silentBars(bars), (std::vector<bool>{true, true, false, true, false, false}));
}

TEST(SongMapSilence, SilenceEndsAtTheNextSectionThatIsNotSparse)
{
    auto bars = makeBars({{"intro", 2}, {"break", 2}, {"verse", 2}}, 0.3f);
    giveEveryBarAKick(bars);
    // The break opens sparse and keeps silent; the verse's first bar is neither sparse nor
    // a strong entry (its section energy is low), but it opens another section. A verse bar
    // with the same scores as the intro's is not sparse and does not start a new silence.
    applySongMapSilencePass(
        bars, {sparse(0), sparse(1), sparse(2), active(3), makeDecision(4, 0.5f), sparse(5)});
    EXPECT_EQ(silentBars(bars), (std::vector<bool>{true, true, true, true, false, false}));
}

TEST(SongMapSilence, TheSecondOfTwoActiveBarsBringsTheDrumsBack)
{
    auto bars = makeBars({{"intro", 6}});
    giveEveryBarAKick(bars);
    applySongMapSilencePass(
        bars, {sparse(0), active(1), makeDecision(2, 0.9f), active(3), active(4), active(5)});
    // Bar 2 is neither: it resets the run, so bars 3 and 4 are the pair.
    EXPECT_EQ(silentBars(bars), (std::vector<bool>{true, true, true, true, false, false}));
}

} // namespace
} // namespace tambrelo
