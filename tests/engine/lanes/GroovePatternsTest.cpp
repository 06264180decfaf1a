/*
 * Pins the groove generators (kick, snare, hat and percussion patterns, build kicks and the crash
 * hit) to golden hit lists in the hitsText notation, with a few whole bars checked by size and
 * chosen elements instead. Each golden case calls one generator with a style or section name and a
 * number; percussion also takes DspControls, built by withCreativity or value-initialised with {}.
 * Case names describe what a case exercises, but only the expected strings are enforced.
 */
#include "engine/lanes/GroovePatterns.h"
#include "tests/engine/lanes/HitListText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tambrelo
{
namespace
{

using testing::expectGolden;
using testing::hitsText;

// Default DspControls with creativity alone replaced, so a percussion case differs from the {}
// default in that one field.
DspControls withCreativity(float creativity)
{
    DspControls controls;
    controls.creativity = creativity;
    return controls;
}

// Backbeats and downbeats print with length 2, extra hits with length 1; acoustic kicks sit at 86
// and 80, well below the other styles' 104 to 112.
TEST(GroovePatterns, KickAndSnareFamilies)
{
    // Trap's snare case shows a snare generator may return a hit on another lane, here perc_2 at
    // step 12.
    expectGolden({
        {"kick house 5 (5 mod 4)", [] { return makeKickPattern("house", 5); },
         "kick 0 (2, 110), kick 8 (2, 104)"},
        {"kick edm 0", [] { return makeKickPattern("edm", 0); },
         "kick 0 (2, 112), kick 4 (2, 108), kick 8 (2, 112), kick 12 (2, 108)"},
        {"kick pop 2", [] { return makeKickPattern("pop", 2); },
         "kick 0 (2, 110), kick 6 (1, 92), kick 10 (1, 98)"},
        {"kick trap 3 (3 mod 3)", [] { return makeKickPattern("trap", 3); },
         "kick 0 (2, 110), kick 7 (1, 96), kick 11 (1, 92), kick 14 (1, 86)"},
        {"kick acoustic 0", [] { return makeKickPattern("acoustic", 0); },
         "kick 0 (2, 86), kick 8 (2, 80)"},
        {"snare edm 1", [] { return makeSnarePattern("edm", 1); },
         "snare 4 (2, 94), snare 11 (1, 68), snare 12 (2, 100)"},
        {"snare synthpop 3", [] { return makeSnarePattern("synthpop", 3); },
         "snare 4 (2, 92), snare 12 (2, 104), snare 15 (1, 66)"},
        {"snare trap 2", [] { return makeSnarePattern("trap", 2); },
         "snare 8 (2, 104), perc_2 12 (1, 74)"},
        {"snare acoustic 4", [] { return makeSnarePattern("acoustic", 4); },
         "snare 4 (2, 68), snare 12 (2, 74)"},
    });
}

// Hat modes are section-like names; the mode "bridge" is not among the others and still yields a
// five-hit bar rather than an empty one.
TEST(GroovePatterns, HatModesAndStyleLists)
{
    // An empty expectation pins trap sparse 3 to no hits at all, while edm sparse 2 gives a single
    // quiet hat at step 14.
    expectGolden({
        {"trap sparse 3 keeps the sparse list", [] { return makeHatPattern("trap", "sparse", 3); },
         ""},
        {"trap verse 3", [] { return makeHatPattern("trap", "verse", 3); },
         "closed_hat 0 (1, 73), closed_hat 2 (1, 73), closed_hat 4 (1, 73), closed_hat 6 (1, 73), "
         "closed_hat 8 (1, 73), closed_hat 10 (1, 73), closed_hat 12 (1, 73), "
         "closed_hat 14 (1, 73)"},
        {"trap outro 1 keeps the outro list", [] { return makeHatPattern("trap", "outro", 1); },
         "closed_hat 0 (1, 70), closed_hat 8 (1, 70)"},
        {"acoustic verse 0", [] { return makeHatPattern("acoustic", "verse", 0); },
         "closed_hat 2 (1, 76), closed_hat 6 (1, 76), closed_hat 10 (1, 76), "
         "closed_hat 14 (1, 76)"},
        {"acoustic drop 4", [] { return makeHatPattern("acoustic", "drop", 4); },
         "closed_hat 0 (1, 66), closed_hat 2 (1, 66), closed_hat 4 (1, 66), closed_hat 6 (1, 66), "
         "closed_hat 8 (1, 66), closed_hat 10 (1, 66), closed_hat 12 (1, 66), "
         "closed_hat 14 (1, 66)"},
        {"pop drop 3", [] { return makeHatPattern("pop", "drop", 3); },
         "closed_hat 0 (1, 78), closed_hat 2 (1, 78), closed_hat 4 (1, 78), closed_hat 6 (1, 78), "
         "closed_hat 8 (1, 78), closed_hat 10 (1, 78), closed_hat 12 (1, 78), "
         "closed_hat 14 (1, 78), open_hat 14 (2, 72)"},
        {"edm drop 1", [] { return makeHatPattern("edm", "drop", 1); },
         "closed_hat 0 (1, 80), closed_hat 1 (1, 80), closed_hat 2 (1, 80), closed_hat 4 (1, 80), "
         "closed_hat 6 (1, 80), closed_hat 7 (1, 80), closed_hat 8 (1, 80), "
         "closed_hat 10 (1, 80), closed_hat 12 (1, 80), closed_hat 14 (1, 80), "
         "closed_hat 15 (1, 80), open_hat 2 (2, 90), open_hat 10 (2, 90)"},
        {"house verse-variant 2", [] { return makeHatPattern("house", "verse-variant", 2); },
         "closed_hat 1 (1, 73), closed_hat 2 (1, 73), closed_hat 5 (1, 73), closed_hat 6 (1, 73), "
         "closed_hat 9 (1, 73), closed_hat 10 (1, 73), closed_hat 13 (1, 73), "
         "closed_hat 14 (1, 73)"},
        {"edm sparse 2", [] { return makeHatPattern("edm", "sparse", 2); },
         "closed_hat 14 (1, 33)"},
        {"unknown mode plays verse 3", [] { return makeHatPattern("edm", "bridge", 3); },
         "closed_hat 2 (1, 70), closed_hat 6 (1, 70), closed_hat 10 (1, 70), "
         "closed_hat 13 (1, 70), closed_hat 14 (1, 70)"},
    });

    // Whole grids, checked by shape rather than spelled out.
    const auto synthpopDrop = makeHatPattern("synthpop", "drop", 3); // no style list applies
    // ASSERT before indexing, so the element checks below never read past the end.
    ASSERT_EQ(synthpopDrop.size(), 18u);
    // Index 15 holding step 15 at 82 and index 16 an open_hat check that the closed grid comes
    // first and the open hats follow it.
    EXPECT_EQ(synthpopDrop[15].step, 15.0f);
    EXPECT_EQ(synthpopDrop[15].velocity, 82);
    EXPECT_EQ(synthpopDrop[16].lane, "open_hat");

    // Trap drop 2 yields eleven hits, a closed grid followed by a roll.
    const auto trapRoll = makeHatPattern("trap", "drop", 2);
    ASSERT_EQ(trapRoll.size(), 11u); // step 14 twice: once from the grid, once from the roll
    // From index 7: the grid's last hit at step 14 with velocity 74, then the roll's 13, 14 and 15
    // at 82, appended after the grid rather than merged or sorted into it.
    EXPECT_EQ(hitsText({trapRoll.begin() + 7, trapRoll.end()}),
              "closed_hat 14 (1, 74), closed_hat 13 (1, 82), closed_hat 14 (1, 82), "
              "closed_hat 15 (1, 82)");

    // Seventeen hits in edm build 1, the last an open hat of length 2.
    const auto build = makeHatPattern("edm", "build", 1);
    ASSERT_EQ(build.size(), 17u);
    // hitsText takes a list, so the single hit is wrapped in braces.
    EXPECT_EQ(hitsText({build.back()}), "open_hat 14 (2, 74)");
}

// Build and intro return nothing whatever the numbers and controls; the other cases pin the
// velocity at creativity 10, 0, NaN and 40, and the last three must still give an ordinary
// velocity (20, 47 and 35).
TEST(GroovePatterns, PercussionBySectionAndMovement)
{
    // A case with {} runs at the default creativity of DspControls.
    expectGolden({
        {"build has none", [] { return makePercPattern("build", 0, 0, {}); }, ""},
        {"intro has none", [] { return makePercPattern("intro", 1, 2, {}); }, ""},
        {"drop a + b = 1 at creativity 10",
         [] { return makePercPattern("drop", 0, 1, withCreativity(10.0f)); },
         "perc_2 3 (1, 110), perc_2 7 (1, 110), perc_2 11 (1, 110), perc_2 15 (1, 110)"},
        {"verse-variant at the default 0.9",
         [] { return makePercPattern("verse-variant", 1, 2, {}); },
         "perc_2 3 (1, 68), perc_2 11 (1, 68)"},
        {"verse at creativity 0 raised to the floor",
         [] { return makePercPattern("verse", 0, 4, withCreativity(0.0f)); }, "perc_1 12 (1, 20)"},
        {"drop at creativity NaN plays as 0",
         [] { return makePercPattern("drop", 0, 0, withCreativity(std::nanf(""))); },
         "perc_1 4 (1, 47), perc_1 12 (1, 47)"},
        {"outro 2 at creativity above 10",
         [] { return makePercPattern("outro", 1, 1, withCreativity(40.0f)); }, "perc_2 10 (1, 35)"},
    });
}

// Build kicks thin out as the first argument falls: 0.2 leaves only step 0, 0.34 and 0.5 give
// steps 0 and 8 at velocity 78, and 0.67 and 1.0 give the four beats at 91.
TEST(GroovePatterns, BuildKicksAndCrash)
{
    // Odd seeds add a kick at step 14 at 0.5 and 1.0 but not at 0.2, and the even seeds never add
    // it.
    expectGolden({
        {"0.5 odd seed", [] { return makeBuildKicks(0.5f, 3); },
         "kick 0 (2, 78), kick 8 (2, 78), kick 14 (2, 78)"},
        {"0.2 odd seed", [] { return makeBuildKicks(0.2f, 3); }, "kick 0 (2, 78)"},
        {"0.67 even seed", [] { return makeBuildKicks(0.67f, 0); },
         "kick 0 (2, 91), kick 4 (2, 91), kick 8 (2, 91), kick 12 (2, 91)"},
        {"1.0 odd seed", [] { return makeBuildKicks(1.0f, 1); },
         "kick 0 (2, 91), kick 4 (2, 91), kick 8 (2, 91), kick 12 (2, 91), kick 14 (2, 91)"},
        {"0.34 even seed", [] { return makeBuildKicks(0.34f, 2); },
         "kick 0 (2, 78), kick 8 (2, 78)"},
    });

    // Equal arguments give the crash at step 0 with length 3 and velocity 112; a first argument
    // above the second gives a hit with an empty lane, length 1 and velocity 80.
    EXPECT_EQ(testing::hitText(makeCrashHit(16, 16)), "crash 0 (3, 112)");
    EXPECT_EQ(testing::hitText(makeCrashHit(17, 16)), "- 0 (1, 80)"); // placeholder, empty lane
}

} // namespace
} // namespace tambrelo
