/*
 * Checks buildArrangementReport against whole expected texts, flattened by reportText, for
 * arrangements of empty bars. It then checks the pattern consistency of one section with
 * hand-placed hits, and last sectionDisplayName and isCoreGridHit on single inputs.
 */
#include "engine/arrangement/ArrangementReport.h"

#include "tests/engine/arrangement/ArrangementFixtures.h"
#include "tests/engine/passes/TestHits.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

using test::arrangementOf;
using test::hit;
using test::reportText;

TEST(ArrangementReport, WholeReports)
{
    struct Case
    {
        DrumArrangement arrangement;
        const char* expected;
    };
    // Sections of 8 bars give "8 bars detected" and sections of 4 give "4-bar default used".
    // Consecutive equal display names merge: intro, verse, verse-variant, verse, bridge, solo,
    // build, drop, outro reads Intro -> Verse -> Bridge -> Verse -> Build -> Drop -> Outro. Bars
    // without hits give a consistency of 1.0000, while an empty arrangement gives 0.0000 and holds
    // its transitions conservative.
    const Case cases[] = {
        {arrangementOf({{"intro", 0, 8, 0.2f},
                        {"build", 8, 16, 0.5f},
                        {"drop", 16, 24, 0.9f},
                        {"break", 24, 32, 0.3f},
                        {"drop", 32, 40, 0.9f},
                        {"outro", 40, 48, 0.2f}}),
         "Intro -> Build -> Drop -> Break -> Drop -> Outro\n8 bars detected\n5 strong / 0 "
         "moderate\nRepeated drop structure detected\nEscalating build\nMajor fill into "
         "drop\nmedium\n1.0000"},
        {arrangementOf({{"intro", 0, 4, 0.2f},
                        {"build", 4, 8, 0.5f},
                        {"drop", 8, 12, 0.9f},
                        {"break", 12, 16, 0.3f},
                        {"drop", 16, 20, 0.9f},
                        {"outro", 20, 24, 0.2f}}),
         "Intro -> Build -> Drop -> Break -> Drop -> Outro\n4-bar default used\n5 strong / 0 "
         "moderate\nRepeated drop structure detected\nEscalating build\nMajor fill into "
         "drop\nlow\n1.0000"},
        {arrangementOf({{"intro", 0, 8, 0.2f},
                        {"verse", 8, 16, 0.5f},
                        {"build", 16, 24, 0.62f},
                        {"drop", 24, 32, 0.3f}}),
         "Low confidence arrangement map\n8 bars detected\n2 strong / 1 moderate\nNo repeat "
         "pattern confirmed\nConservative fills selected\nlow\n1.0000"},
        {arrangementOf({{"intro", 0, 4},
                        {"verse", 4, 8},
                        {"verse-variant", 8, 12},
                        {"verse", 12, 16},
                        {"bridge", 16, 20},
                        {"solo", 20, 24},
                        {"build", 24, 28},
                        {"drop", 28, 32},
                        {"outro", 32, 36}}),
         "Intro -> Verse -> Bridge -> Verse -> Build -> Drop -> Outro\n4-bar default used\n0 "
         "strong / 0 moderate\nRepeated verse structure detected\nRestrained verse\nEscalating "
         "build\nMajor fill into drop\nlow\n1.0000"},
        {arrangementOf({{"intro", 0, 4},
                        {"verse", 4, 8},
                        {"verse-variant", 8, 12},
                        {"solo", 12, 16},
                        {"outro", 16, 20}}),
         "Low confidence arrangement map\n4-bar default used\n0 strong / 0 moderate\nNo repeat "
         "pattern confirmed\nConservative fills selected\nlow\n1.0000"},
        {DrumArrangement{},
         "Low confidence arrangement map\n4-bar default used\nTransitions held "
         "conservative\nNo repeat pattern confirmed\nConservative fills selected\nlow\n0.0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reportText(buildArrangementReport(c.arrangement)), c.expected);
}

TEST(ArrangementReport, PatternConsistencyComparesPhrasePlacesOfOneSection)
{
    // The verse starts off the 8-bar grid, so it runs in 4-bar phrases.
    auto arrangement = arrangementOf({{"intro", 0, 4}, {"verse", 4, 20}, {"drop", 20, 24}});
    // The groove fills bars 4 and 8, place 0 of the verse's first two phrases. Bars 12 and 16 put
    // other hits at that place, among them a lane spelled KICK and a snare at 4.2. Over these bars
    // the expected consistency is 7/12.
    const HitList groove = {hit("kick", 0),   hit("kick", 8),           hit("snare", 4),
                            hit("snare", 12), hit("closed_hat", 15.6f), hit("tom_1", 4)};
    auto& bars = arrangement.bars;
    bars[4].hits = groove;
    bars[7].hits = {hit("perc_1", 2)}; // a phrase end: left out
    bars[8].hits = groove;
    bars[12].hits = {hit("kick", 0), hit("tom_2", 8)};
    bars[16].hits = {hit("KICK", 0.3f), hit("kick", 0), hit("snare", 4.2f)};
    bars[20].hits = {hit("kick", 4)}; // same phrase place, other section: a slot of its own
    EXPECT_NEAR(buildArrangementReport(arrangement).patternConsistency, 7.0f / 12.0f, 1e-6f);
}

TEST(ArrangementReport, DisplayNamesAndCoreGrid)
{
    EXPECT_EQ(sectionDisplayName(" Chorus "), "Drop");
    EXPECT_EQ(sectionDisplayName("Verse_Variant"), "Verse");
    EXPECT_EQ(sectionDisplayName("bridge"), "Bridge");
    EXPECT_EQ(sectionDisplayName("solo"), "Verse");
    EXPECT_EQ(sectionDisplayName("pre chorus"), "Build");

    struct Case
    {
        DrumHit hit;
        bool core;
    };
    // Lanes match regardless of case, and steps may sit a little off the grid: kicks at 0.2 and
    // 12.2, a snare at 3.75 and a ride at 6.2 count. A hat at 15.75, snares at 0 and 8.3, an open
    // hat and a crash do not.
    const Case cases[] = {
        {hit("kick", 0.2f), true},
        {hit("Kick", 12.2f), true},
        {hit("kick", 2), false},
        {hit("snare", 0), false},
        {hit("snare", 3.75f), true},
        {hit("snare", 8.3f), false},
        {hit("closed_hat", 14), true},
        {hit("ride", 6.2f), true},
        {hit("closed_hat", 15.75f), false},
        {hit("closed_hat", 3), false},
        {hit("open_hat", 2), false},
        {hit("crash", 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isCoreGridHit(c.hit), c.core) << c.hit.lane << " @ " << c.hit.step;
}

} // namespace
} // namespace tambrelo
