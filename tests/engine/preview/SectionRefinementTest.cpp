/*
 * Tests refineSectionsWithSongMap, which turns a section list plus per-bar decisions into a
 * refined list. It can relabel a section, fold a short section into a neighbour, and join touching
 * sections of one label. Merged energies are bar-weighted means, and the results are renumbered
 * from 0 once anything changes. expectSections compares every field, with energy allowed a small
 * float tolerance.
 */
#include "engine/preview/SectionRefinement.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

// The index defaults to 0, so expected lists pass it explicitly where renumbering matters.
ArrangementSection section(const char* label, int start, int end, float energy, int index = 0)
{
    return {label, start, end, energy, index};
}

std::vector<BarDecision> confidenceEverywhere(int bars, float confidence)
{
    std::vector<BarDecision> decisions;
    for (int i = 0; i < bars; ++i)
    {
        BarDecision d;
        d.barIndex = i;
        d.decisionConfidence = confidence;
        decisions.push_back(d);
    }
    return decisions;
}

// Checks the count first, so the per-field loop never indexes past either list.
void expectSections(const std::vector<ArrangementSection>& actual,
                    const std::vector<ArrangementSection>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].label, expected[i].label);
        EXPECT_EQ(actual[i].startBar, expected[i].startBar);
        EXPECT_EQ(actual[i].endBar, expected[i].endBar);
        EXPECT_FLOAT_EQ(actual[i].energy, expected[i].energy);
        EXPECT_EQ(actual[i].index, expected[i].index);
    }
}

TEST(SectionRefinement, OneSectionOrNoDecisionsLeavesTheListUntouched)
{
    const std::vector<ArrangementSection> one{section("verse", 0, 1, 0.4f, 7)};
    // The odd index 7 survives, which shows a lone section is returned without renumbering.
    expectSections(refineSectionsWithSongMap(one, confidenceEverywhere(4, 0.1f)), one);

    // Touching sections of one kind with odd indices: neither joined nor renumbered.
    const std::vector<ArrangementSection> several{section("verse", 0, 4, 0.4f, 5),
                                                  section("verse", 4, 5, 0.5f, 9),
                                                  section("outro", 5, 8, 0.2f, 3)};
    expectSections(refineSectionsWithSongMap(several, {}), several);
}

TEST(SectionRefinement, AVeryLoudBuildAtTheStartBecomesADrop)
{
    // The pair sits on either side of the threshold: 0.98 turns the opening build into a drop,
    // 0.97 does not.
    for (const float buildEnergy : {0.98f, 0.97f})
    {
        SCOPED_TRACE(buildEnergy);
        BarDecision d;
        d.barIndex = 0;
        d.decisionConfidence = 0.5f;
        d.targetActivity = 0.7f;
        d.measuredEnergy = 0.86f;
        const std::vector<ArrangementSection> sections{section("build", 0, 4, buildEnergy),
                                                       section("drop", 4, 12, 0.9f),
                                                       section("outro", 12, 16, 0.3f)};
        const auto refined = refineSectionsWithSongMap(sections, {d});
        // Once relabelled, the build joins the following drop. The merged energy is (4 × 0.98 + 8
        // × 0.9) / 12 ≈ 0.927, and the indices close up to 0 and 1.
        if (buildEnergy >= 0.98f)
            expectSections(refined, {section("drop", 0, 12, (4 * 0.98f + 8 * 0.9f) / 12, 0),
                                     section("outro", 12, 16, 0.3f, 1)});
        else
            expectSections(refined,
                           {section("build", 0, 4, 0.97f, 0), section("drop", 4, 12, 0.9f, 1),
                            section("outro", 12, 16, 0.3f, 2)});
    }
}

TEST(SectionRefinement, ABuildAfterALoudVerseStaysABuild)
{
    // The build here starts at bar 4 rather than bar 0. Even at energy 1.0, with a confident loud
    // decision on its first bar, its label must stay.
    BarDecision d;
    d.barIndex = 4;
    d.decisionConfidence = 0.9f;
    d.targetActivity = 0.9f;
    d.measuredEnergy = 0.9f;
    const auto refined = refineSectionsWithSongMap(
        {section("verse", 0, 4, 0.6f), section("build", 4, 8, 1.0f), section("drop", 8, 12, 1.0f)},
        {d});
    EXPECT_EQ(refined[1].label, "build");
}

TEST(SectionRefinement, FoldsOneBarSectionsOnlyWhenTheMapIsUnsure)
{
    const std::vector<ArrangementSection> sections{
        section("verse", 0, 4, 0.6f), section("break", 4, 5, 0.1f), section("outro", 5, 8, 0.2f)};
    // A mean of exactly 0.62 is not below the limit (a running float sum of eight 0.62s is).
    for (const float sure : {0.7f, 0.62f})
        expectSections(refineSectionsWithSongMap(sections, confidenceEverywhere(8, sure)),
                       {section("verse", 0, 4, 0.6f, 0), section("break", 4, 5, 0.1f, 1),
                        section("outro", 5, 8, 0.2f, 2)});

    // A quiet bar between a groove and a quiet section goes into the quiet one.
    expectSections(
        refineSectionsWithSongMap(sections, confidenceEverywhere(8, 0.5f)),
        {section("verse", 0, 4, 0.6f, 0), section("outro", 4, 8, (0.1f + 3 * 0.2f) / 4, 1)});
}

TEST(SectionRefinement, AShortSectionGoesToTheNeighbourOfNearerEnergy)
{
    struct Case
    {
        float prevEnergy;
        float nextEnergy;
        bool nextConfirmedDrop;
        bool intoNext;
    };
    // The short verse has energy 0.8; next must be nearer by more than 0.05 and not a drop
    // that the song map confirms.
    const Case cases[] = {
        {0.3f, 0.9f, false, true}, {0.75f, 0.9f, false, false}, {0.3f, 0.9f, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.prevEnergy);
        // Bar 5 is the drop's first bar, so only that decision can confirm the drop.
        auto decisions = confidenceEverywhere(12, 0.5f);
        if (c.nextConfirmedDrop)
        {
            decisions[5].decisionConfidence = 0.9f;
            decisions[5].targetActivity = 0.8f;
            decisions[5].measuredEnergy = 0.8f;
        }
        const auto refined = refineSectionsWithSongMap(
            {section("intro", 0, 4, c.prevEnergy), section("verse", 4, 5, 0.8f),
             section("drop", 5, 9, c.nextEnergy), section("outro", 9, 12, 0.2f)},
            decisions);
        ASSERT_EQ(refined.size(), 3u);
        // First case: the verse is 0.5 from the intro and 0.1 from the drop, so it joins the drop
        // at (0.8 + 4 × 0.9) / 5 = 0.88.
        if (c.intoNext)
            expectSections(refined, {section("intro", 0, 4, c.prevEnergy, 0),
                                     section("drop", 4, 9, (0.8f + 4 * c.nextEnergy) / 5, 1),
                                     section("outro", 9, 12, 0.2f, 2)});
        else
            expectSections(refined, {section("intro", 0, 5, (4 * c.prevEnergy + 0.8f) / 5, 0),
                                     section("drop", 5, 9, c.nextEnergy, 1),
                                     section("outro", 9, 12, 0.2f, 2)});
    }
}

TEST(SectionRefinement, ThreeVersesJoinIntoOne)
{
    const auto refined = refineSectionsWithSongMap(
        {section("verse", 0, 4, 0.5f), section("verse", 4, 5, 0.8f), section("verse", 5, 9, 0.85f)},
        confidenceEverywhere(9, 0.5f));
    // All three are one label and touch, so they become one section with energy (4 × 0.5 + 0.8 + 4
    // × 0.85) / 9 ≈ 0.689.
    expectSections(refined, {section("verse", 0, 9, (4 * 0.5f + 0.8f + 4 * 0.85f) / 9, 0)});
}

TEST(SectionRefinement, KeepsOutermostAndConfirmedShortSections)
{
    // The one-bar intro and outro are at the ends of the song. The one-bar drop at bar 4 has a
    // confident decision of its own, so all five sections must survive.
    auto decisions = confidenceEverywhere(10, 0.5f);
    decisions[4].decisionConfidence = 0.6f;
    decisions[4].targetActivity = 0.6f;
    decisions[4].measuredEnergy = 0.5f;
    const std::vector<ArrangementSection> sections{
        section("intro", 0, 1, 0.2f), section("verse", 1, 4, 0.5f), section("drop", 4, 5, 0.8f),
        section("verse", 5, 9, 0.5f), section("outro", 9, 10, 0.2f)};
    const auto refined = refineSectionsWithSongMap(sections, decisions);
    ASSERT_EQ(refined.size(), 5u);
    for (size_t i = 0; i < refined.size(); ++i)
    {
        // Same start bars mean nothing was folded; indices 0 .. 4 show the list is numbered in
        // order.
        EXPECT_EQ(refined[i].startBar, sections[i].startBar);
        EXPECT_EQ(refined[i].index, static_cast<int>(i));
    }
}

} // namespace
} // namespace tambrelo
