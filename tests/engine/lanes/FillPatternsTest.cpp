/*
 * Pins the fill generators to golden hit lists: each case calls one generator with fixed
 * arguments, and expectGolden compares the hitsText notation of its result (lane, step, length,
 * velocity, a '*' on fill hits) with the expected string. The cases cover pickups, tom and perc
 * fills, snare fills and rolls, the section-end fills that makeFill picks from a section name, a
 * number and a following section name, and the bar-tail accent. Two style profiles are built once
 * at namespace scope and shared by the cases that take one.
 */
#include "engine/lanes/FillPatterns.h"
#include "tests/engine/lanes/HitListText.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

using testing::expectGolden;
using testing::hitsText;

// Built during static initialisation and passed as the last argument of makeFill and
// makeBarTailAccent; in the build-into-drop cases trap yields closed_hat hits where edm yields
// tom_2 on the same eight steps.
const auto trap = makeStyleProfile("trap");
const auto edm = makeStyleProfile("edm");

// 0.82 gives only the pickups at steps 10 and 11, while 0.83 gives all four from step 8, so the
// pickup count steps up between these two values; the snare-fill flag switches between tom hits at
// 84 and 91 and snare ghosts at 31 and 38 on the same steps.
TEST(FillPatterns, PickupsAndPhraseEndFills)
{
    // Each entry is a name reported on failure, a generator call and the exact text its hits must
    // print as; an empty expected string demands an empty list.
    expectGolden({
        {"pickups at 0.82 (strictly above needed)", [] { return makeSnarePickups(0.82f); },
         "snare 10 (1, 72), snare 11 (1, 73)"},
        {"pickups at 0.83", [] { return makeSnarePickups(0.83f); },
         "snare 8 (1, 70), snare 9 (1, 71), snare 10 (1, 72), snare 11 (1, 73)"},
        {"perc tom fill 1 + 1", [] { return makePercTomFill(1, 1); },
         "perc_2 7 (1, 74), tom_2 15 (1, 82)"},
        {"perc tom fill 3 + 4", [] { return makePercTomFill(3, 4); },
         "tom_1 11 (1, 76), perc_1 15 (1, 79)"},
        {"tom perc fill 0", [] { return makeTomPercFill(0); },
         "snare 13 (1, 91), snare 15 (1, 93)"},
        {"tom perc fill 7", [] { return makeTomPercFill(7); },
         "snare 14 (1, 89), perc_2 15 (1, 86)"},
        {"snare fill 0 lifted", [] { return makeSnareFill(0, true); },
         "tom_1 13 (1, 84), tom_2 15 (1, 91)"},
        {"snare fill 0 ghost", [] { return makeSnareFill(0, false); },
         "snare 13 (1, 31), snare 15 (1, 38)"},
        {"snare fill 6 ghost", [] { return makeSnareFill(6, false); }, "snare 7 (1, 29)"},
    });
}

// Rolls place hits on half steps such as 14.5; the section-end cases show that different arguments
// can land on one fill, e.g. verse 5 into drop and verse 5 into 'Outro' print identically, and
// drop 2 into verse keeps the steps of drop 2 into drop with each velocity four lower.
TEST(FillPatterns, RollsAndSectionEndFills)
{
    // An empty following section is accepted, and intro 3 must produce no hits at all.
    expectGolden({
        {"snare roll 3", [] { return makeSnareRoll(3); },
         "snare 14 (1, 74), snare 14.5 (1, 82), snare 15 (1, 92)"},
        {"snare roll 6", [] { return makeSnareRoll(6); }, "snare 14.5 (1, 76), snare 15 (1, 88)"},
        {"build into drop, hat-roll", [] { return makeFill("build", 3, "drop", trap); },
         "closed_hat 8 (1, 74), closed_hat 10 (1, 78), closed_hat 12 (1, 84), "
         "closed_hat 13 (1, 88), closed_hat 14 (1, 94), closed_hat 14.5 (1, 99), "
         "closed_hat 15 (1, 106), closed_hat 15.5 (1, 111)"},
        {"build into drop, balanced, odd seed", [] { return makeFill("build", 3, "drop", edm); },
         "tom_2 8 (1, 76), tom_2 10 (1, 82), tom_2 12 (1, 89), tom_2 13 (1, 94), "
         "tom_2 14 (1, 101), tom_2 14.5 (1, 106), tom_2 15 (1, 111), tom_2 15.5 (1, 115)"},
        {"build into ' Chorus ', even seed", [] { return makeFill("build", 2, " Chorus ", edm); },
         "snare 8 (1, 76), snare 10 (1, 82), snare 12 (1, 89), snare 13 (1, 94), "
         "snare 14 (1, 101), snare 14.5 (1, 106), snare 15 (1, 111), snare 15.5 (1, 115)"},
        {"break rolls whatever follows", [] { return makeFill("break", 1, "drop", trap); },
         "snare 14 (1, 78), snare 15 (1, 90)"},
        {"intro 2", [] { return makeFill("intro", 2, "verse", edm); },
         "closed_hat 12 (1, 32), closed_hat 14 (1, 38)"},
        {"intro 3 is silent", [] { return makeFill("intro", 3, "", edm); }, ""},
        {"verse into drop, 5 mod 2", [] { return makeFill("verse", 5, "drop", edm); },
         "tom_1 8 (1, 82), tom_2 10 (1, 90), perc_1 11 (1, 86)"},
        {"verse into 'Outro', 5 mod 4", [] { return makeFill("verse", 5, "Outro", edm); },
         "tom_1 8 (1, 82), tom_2 10 (1, 90), perc_1 11 (1, 86)"},
        {"verse into verse, 3 mod 4", [] { return makeFill("verse", 3, "", edm); },
         "tom_1 9 (1, 88), tom_2 10 (1, 94), snare 11 (1, 104)"},
        {"build into verse, 2 mod 2", [] { return makeFill("build", 2, "verse", edm); },
         "snare 8 (1, 84), snare 9 (1, 85), snare 10 (1, 86), snare 11 (1, 87)"},
        {"drop into drop, 2 mod 2", [] { return makeFill("drop", 2, "drop", edm); },
         "snare 8 (1, 84), snare 9 (1, 85), snare 10 (1, 86), snare 11 (1, 87)"},
        {"drop into verse, 2 mod 4", [] { return makeFill("drop", 2, "verse", edm); },
         "snare 8 (1, 80), snare 9 (1, 81), snare 10 (1, 82), snare 11 (1, 83)"},
    });

    // Checked by shape rather than spelled out: eight hits, the first on the snare lane.
    const auto snareRoll = makeSnareTomRoll(4);
    // ASSERT stops the test here on a wrong size, so front() below is never read from an empty
    // list.
    ASSERT_EQ(snareRoll.size(), 8u);
    EXPECT_EQ(snareRoll.front().lane, "snare");
}

// Every accent starts with closed_hat at step 14, at 72 or, for intro, 34, and all but intro
// append fill hits marked '*'.
TEST(FillPatterns, BarTailAccent)
{
    // The starred hits match hits from makeFill above: drop 3 adds tom_1 9 (88) and tom_2 10 (94),
    // the first two hits of the verse-into-verse fill at 3.
    expectGolden({
        {"build 0", [] { return makeBarTailAccent("build", 0, edm); },
         "closed_hat 14 (1, 72), snare 8 (1, 84)*, snare 9 (1, 85)*"},
        {"intro", [] { return makeBarTailAccent("intro", 1, edm); }, "closed_hat 14 (1, 34)"},
        {"break 0 (roll of one hit)", [] { return makeBarTailAccent("break", 0, edm); },
         "closed_hat 14 (1, 72), snare 15 (1, 86)*"},
        {"drop 3", [] { return makeBarTailAccent("drop", 3, edm); },
         "closed_hat 14 (1, 72), tom_1 9 (1, 88)*, tom_2 10 (1, 94)*"},
    });
}

} // namespace
} // namespace tambrelo
