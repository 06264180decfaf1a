/*
 * Checks the phrase grid buildBarPlans lays over a section list, the eight-bar preference, the
 * section found for a bar, the bars collected as section ends and the variant letter of each
 * section. planText renders plans as one string, so each case compares a whole grid at once, and
 * on the way checks that each bar's phraseStart matches position 0.
 */
#include "engine/arrangement/PhrasePlan.h"

#include "engine/model/TextHash.h"
#include "tests/engine/arrangement/ArrangementFixtures.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

using test::section;

// Sections are numbered 0, 1, 2 in list order, since out.size() is read before each push.
std::vector<ArrangementSection> spans(std::initializer_list<std::pair<int, int>> bounds)
{
    std::vector<ArrangementSection> out;
    for (const auto& [start, end] : bounds)
        out.push_back(section("verse", start, end, 0.5f, static_cast<int>(out.size())));
    return out;
}

// "phrase:position" per bar, with "|" after phrase ends.
std::string planText(const std::vector<BarPlan>& plans)
{
    std::string text;
    for (const auto& p : plans)
    {
        text += std::to_string(p.phraseIndex) + ":" + std::to_string(p.positionInPhrase) +
                (p.phraseEnd ? "| " : " ");
        EXPECT_EQ(p.phraseStart, p.positionInPhrase == 0);
    }
    return text;
}

TEST(PhrasePlan, PhraseGridExamples)
{
    struct Case
    {
        std::vector<ArrangementSection> sections;
        int totalBars;
        int phraseLength;
        std::string plans;
    };
    // Grids restart at each section start: in the third case the 6-bar section gives phrases of 4
    // and 2 bars and the 10-bar one gives 4, 4 and 2.
    const Case cases[] = {
        {spans({{0, 8}, {8, 16}, {16, 24}, {24, 28}}), 28, 8,
         "0:0 0:1 0:2 0:3 0:4 0:5 0:6 0:7| 1:0 1:1 1:2 1:3 1:4 1:5 1:6 1:7| "
         "2:0 2:1 2:2 2:3 2:4 2:5 2:6 2:7| 3:0 3:1 3:2 3:3| "},
        {spans({{0, 8}, {8, 20}}), 20, 8,
         "0:0 0:1 0:2 0:3 0:4 0:5 0:6 0:7| 1:0 1:1 1:2 1:3 1:4 1:5 1:6 1:7| "
         "2:0 2:1 2:2 2:3| "},
        {spans({{0, 6}, {6, 16}}), 16, 4,
         "0:0 0:1 0:2 0:3| 1:0 1:1| 2:0 2:1 2:2 2:3| 3:0 3:1 3:2 3:3| 4:0 4:1| "},
        // A list that starts late gives fewer plans; the grid then continues from the count.
        {spans({{2, 5}}), 5, 4, "0:0 0:1 0:2| 1:3| 1:0 "},
        {spans({{-8, 8}}), 8, 8, "0:0 0:1 0:2 0:3 0:4 0:5 0:6 0:7| "},
    };
    for (const auto& c : cases)
    {
        const auto plans = buildBarPlans(c.sections, c.totalBars);
        ASSERT_EQ(plans.size(), static_cast<std::size_t>(c.totalBars));
        EXPECT_EQ(plans.front().phraseLength, c.phraseLength);
        EXPECT_EQ(planText(plans), c.plans);
    }
}

TEST(PhrasePlan, EightBarPreference)
{
    EXPECT_FALSE(prefersEightBarPhrases({}));
    EXPECT_FALSE(prefersEightBarPhrases(spans({{0, 4}, {4, 7}})));
    EXPECT_TRUE(prefersEightBarPhrases(spans({{-8, 0}})));
    EXPECT_FALSE(prefersEightBarPhrases(spans({{4, 12}})));
    EXPECT_FALSE(prefersEightBarPhrases(spans({{0, 8}, {8, 20}, {20, 29}})));
}

TEST(PhrasePlan, OverlappingSectionsStillGiveOnePlanPerBar)
{
    // Three copies of one 1000-bar section still give one plan per bar, and a total of zero or
    // below gives none.
    const auto plans = buildBarPlans(spans({{0, 1000}, {0, 1000}, {0, 1000}}), 1000);
    EXPECT_EQ(plans.size(), 1000u);
    EXPECT_TRUE(buildBarPlans(spans({{0, 4}}), 0).empty());
    EXPECT_TRUE(buildBarPlans({}, -3).empty());
}

TEST(PhrasePlan, SectionForBar)
{
    const auto sections = spans({{0, 4}, {2, 8}, {10, 12}});
    // Bar 3 lies in the first two sections and the first listed wins; end bars are exclusive, so
    // bar 4 falls to the second.
    EXPECT_EQ(sectionForBar(sections, 3).startBar, 0);
    EXPECT_EQ(sectionForBar(sections, 4).startBar, 2);
    EXPECT_EQ(sectionForBar(sections, 9).startBar, 10); // in a gap: the last section
    EXPECT_EQ(sectionForBar(sections, 40).startBar, 10);
    EXPECT_EQ(sectionForBar(sections, -1).startBar, 10);
}

TEST(PhrasePlan, SectionEndsSkipBreakToBreak)
{
    const std::vector<ArrangementSection> sections = {
        section("intro", 0, 4), section("break", 4, 8), section("break", 8, 12),
        section("drop", 12, 20)};
    // The first break runs into another break and is left out, and the drop, last in the list,
    // gives no end bar.
    EXPECT_EQ(collectSectionEndBars(sections), (std::set<int>{3, 11}));

    // The lowest int is written this way because 2147483648 does not fit in int.
    const std::vector<ArrangementSection> early = {section("verse", -5, 0), section("drop", 0, 4),
                                                   section("drop", -2147483647 - 1, 4)};
    EXPECT_TRUE(collectSectionEndBars(early).empty());
}

// Finds a verse section at some start whose variant hash is the wanted value.
ArrangementSection verseWithHash(int wanted, int index, int searchFrom)
{
    // Tries start bars upward until one hashes to the wanted value; it never returns if none does.
    for (int start = searchFrom;; ++start)
    {
        auto s = section("verse", start, start + 4, 0.5f, index);
        if (sectionVariantHash(s) == wanted)
            return s;
    }
}

TEST(PhrasePlan, VariantLettersOfTouchingSectionsDiffer)
{
    for (const auto& [hash, secondLetter] : {std::pair{2, "D"}, std::pair{3, "A"}})
    {
        const auto first = verseWithHash(hash, 0, 0);
        const auto second = verseWithHash(hash, 1, first.startBar + 1);
        const auto letters = assignVariantLetters({first, second});
        const char* const names[] = {"A", "B", "C", "D"};
        EXPECT_EQ(letters.at(first.startBar), names[hash]);
        EXPECT_EQ(letters.at(second.startBar), secondLetter);
    }

    // A drop in between lets two verses share a letter.
    const auto first = verseWithHash(1, 0, 0);
    auto drop = section("drop", first.startBar + 1, first.startBar + 2, 0.5f, 1);
    const auto third = verseWithHash(1, 2, first.startBar + 2);
    const auto letters = assignVariantLetters({first, drop, third});
    EXPECT_EQ(letters.at(first.startBar), "B");
    EXPECT_EQ(letters.at(third.startBar), "B");

    // The letter is the hash of the section's key text.
    const auto known = section("verse", 8, 16, 0.5f, 1);
    const char* const names[] = {"A", "B", "C", "D"};
    // The key text holds label, index, start bar and energy to four places; end bar 16 plays no
    // part in it.
    EXPECT_EQ(assignVariantLetters({known}).at(8), names[fnv1a32("verse|1|8|0.5000") % 4]);
}

} // namespace
} // namespace tambrelo
