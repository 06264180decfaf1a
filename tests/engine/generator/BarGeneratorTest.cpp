/*
 * Pins the fill decision and the hits generateBar gives for each kind of bar. Most tests write a
 * bar's raw hits as the generator must choose them, and shapedRaw runs those through
 * applyControlsToHits and humanizeHits with the case's style profile, controls, section and bar;
 * the generated bar must equal the result hit for hit. One case also pins exact shaped numbers.
 * Further tests cover descriptions, unknown letters, sections at the edges of the int range, and
 * repeatable output across runs and styles.
 */
#include "engine/generator/BarGenerator.h"
#include "engine/model/SectionLabels.h"
#include "engine/model/TextHash.h"
#include "engine/shaping/HitShaping.h"
#include "tests/engine/lanes/HitListText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace tambrelo
{
namespace
{

using testing::hitsText;
using testing::parseHits;

// Only fillFrequency, the FILLS control, is set; everything else keeps its default.
DspControls withFills(float fillFrequency)
{
    DspControls controls;
    controls.fillFrequency = fillFrequency;
    return controls;
}

BarPlan planOf(int phraseIndex, int position, bool phraseEnd)
{
    // Every plan here has 4-bar phrases, and phraseStart follows position 0.
    return {phraseIndex, position, 4, position == 0, phraseEnd};
}

TEST(BarGenerator, FillDecision)
{
    // Each FILLS value is compared as a tenth against the fractions the case comments name: 2.0
    // gives 0.2 and clears 0.18, while 1.5 gives 0.15 and does not.
    const struct
    {
        const char* label;
        int offset, length;
        bool sectionEnd;
        float fills;
        bool expected;
    } cases[] = {
        {"intro", 3, 4, false, 10.0f, false}, // intros and breaks fill only at their end
        {"break", 3, 4, true, 0.0f, true},
        {"outro", 0, 4, true, 0.0f, true},   // a section end fills whatever FILLS says
        {"verse", 3, 8, false, 0.3f, false}, // FILLS 0.3 is off
        {"verse", 1, 8, false, 7.0f, true},  // odd offsets from 0.66
        {"verse", 5, 8, false, 7.0f, true},
        {"verse", 2, 8, false, 7.0f, false},
        {"verse", 1, 1, false, 7.0f, false}, // a one-bar section has no odd offsets to fill
        {"outro", 1, 8, false, 10.0f, false},
        {"outro", 3, 8, false, 10.0f, false}, // every fourth bar answers no outright in outros
        {"verse", 3, 8, false, 3.0f, true},   // every fourth bar from 0.18
        {"verse", 3, 8, false, 2.0f, true},
        {"verse", 3, 8, false, 1.5f, false},
        // In single precision FILLS 1.8 and 6.6 land just below 0.18 and 0.66.
        {"verse", 3, 8, false, 1.8f, false},
        {"verse", 3, 8, false, 1.81f, true},
        {"verse", 1, 8, false, 6.6f, false},
        {"verse", 1, 8, false, 6.61f, true},
        {"verse", 1, 8, false, 3.0f, false},
        {"drop", 2, 3, false, 4.2f, true}, // last bar from 0.42
        {"drop", 2, 3, false, 4.1f, false},
        {"outro", 2, 3, false, 10.0f, false},
        {"drop", 3, 4, false, 1.0f, false}, // every fourth bar below 0.18 ends the decision
        {"drop", 3, 4, false, 5.0f, true},
    };
    // FILLS 3 fills offset 3 but not offset 1, because 0.3 clears the 0.18 of every fourth bar but
    // not the 0.66 that odd offsets need.
    for (const auto& c : cases)
        EXPECT_EQ(shouldPlaceFill(c.label, c.offset, c.length, c.sectionEnd, withFills(c.fills)),
                  c.expected)
            << c.label << " offset " << c.offset << "/" << c.length << " fills " << c.fills;
}

// A bar is checked hit by hit against its raw figures run through hit shaping, so the test
// pins the bar generator's choice and order of hits and stays independent of shaping details.
struct BarCase
{
    const char* name;
    ArrangementSection section;
    int bar;
    bool sectionEnd;
    const char* style;
    const char* letter;
    // Label of the following section, empty when the bar leads to none.
    const char* next;
    // Controls feed both generateBar and applyControlsToHits, so a case's raw list holds hits
    // before the controls act.
    DspControls controls;
    // The plan goes to generateBar only; shaping never sees it.
    BarPlan plan;
    // Hits in hitsText form: lane, grid step, then length in steps and velocity in brackets, with
    // * on fill hits.
    const char* rawHits;
};

HitList shapedRaw(const BarCase& c)
{
    // The label goes through canonicalSectionName for applyControlsToHits, and humanizeHits takes
    // the whole section and the bar, matching what generateBar is given.
    const auto profile = makeStyleProfile(c.style);
    const auto controlled = applyControlsToHits(
        parseHits(c.rawHits), canonicalSectionName(c.section.label), profile, c.controls);
    return humanizeHits(controlled, c.section, c.bar, profile);
}

// Passes the case straight to generateBar; shapedRaw builds the same profile from the style name.
GeneratedBar generate(const BarCase& c)
{
    return generateBar(c.section, c.bar, c.sectionEnd, makeStyleProfile(c.style), c.letter, c.next,
                       c.controls, c.plan);
}

// Bars 8 to 11 with index 2, so bar 11 is its last.
const ArrangementSection drop{"drop", 8, 12, 0.8f, 2};

TEST(BarGenerator, WholeDropBarHitByHit)
{
    // Last bar of a drop, letter B: the section's groove (variant 1), the crash placeholder
    // that keeps later hits in place, the phrase-end fill, percussion, and the section-end fill
    // into the verse scaled by FILLS 5 (x 0.975).
    const BarCase c{"drop end",
                    drop,
                    11,
                    true,
                    "edm",
                    "B",
                    "Verse",
                    {},
                    planOf(2, 3, true),
                    "kick 0 (2, 110), kick 8 (2, 104), "
                    "snare 4 (2, 94), snare 11 (1, 68), snare 12 (2, 100), "
                    "closed_hat 0 (1, 80), closed_hat 1 (1, 80), closed_hat 2 (1, 80), "
                    "closed_hat 4 (1, 80), closed_hat 6 (1, 80), closed_hat 7 (1, 80), "
                    "closed_hat 8 (1, 80), closed_hat 10 (1, 80), closed_hat 12 (1, 80), "
                    "closed_hat 14 (1, 80), closed_hat 15 (1, 80), "
                    "open_hat 2 (2, 90), open_hat 10 (2, 90), "
                    "- 0 (1, 80), "
                    "snare 14 (1, 89)*, perc_2 15 (1, 86)*, "
                    "perc_2 3 (1, 79), perc_2 7 (1, 79), perc_2 11 (1, 79), perc_2 15 (1, 79), "
                    "snare 8 (1, 82)*, snare 9 (1, 83)*, snare 10 (1, 84)*, snare 11 (1, 85)*"};
    const auto bar = generate(c);
    // Generated and shaped raw hits must agree in order as well as content before the exact text
    // is checked.
    EXPECT_EQ(hitsText(bar.hits), hitsText(shapedRaw(c)));
    // The description joins the drop's fixed phrase with the letter after a slash.
    EXPECT_EQ(bar.description, "drop full energy / B");
    EXPECT_EQ(bar.variantLetter, "B");
    // The pattern id is the key text of section, bar and style with default controls.
    EXPECT_EQ(bar.patternId, patternKeyText(drop, 11, "edm", {}));

    // The shaped bar as it must come out on every machine: the placeholder is gone, two
    // percussion hits are thinned, every hit sits in its velocity layer near its grid step.
    EXPECT_EQ(hitsText(bar.hits),
              "kick 0 (2, 95), kick 7.99201 (2, 90), snare 4.00825 (2, 80), snare 11.0055 (1, 70), "
              "snare 12.0052 (2, 88), closed_hat 0 (1, 76), closed_hat 1.00403 (1, 75), "
              "closed_hat 2.00908 (1, 79), closed_hat 3.99132 (1, 70), closed_hat 5.99304 (1, 72), "
              "closed_hat 6.99103 (1, 73), closed_hat 8.00195 (1, 77), closed_hat 9.99916 (1, 79), "
              "closed_hat 12.0065 (1, 70), closed_hat 13.9915 (1, 76), closed_hat 15.0062 (1, 77), "
              "open_hat 1.99896 (2, 84), open_hat 9.99309 (2, 90), snare 14.0059 (1, 75)*, "
              "perc_2 15.0094 (1, 70)*, perc_2 3.00073 (1, 70), perc_2 7.00623 (1, 70), "
              "perc_2 15.0004 (1, 70), snare 7.99675 (1, 75)*, snare 8.99469 (1, 76)*, "
              "snare 10.0077 (1, 72)*, snare 10.9959 (1, 83)*");
}

TEST(BarGenerator, BarsBySectionKind)
{
    const ArrangementSection intro4{"intro", 0, 4, 0.2f, 0};
    // An 8-bar intro, so its bar 3 is no section end.
    const ArrangementSection intro8{"Intro", 0, 8, 0.2f, 0};
    // Bars 4 to 7: bar 7 ends it and bar 6 comes just before.
    const ArrangementSection breakdown{"break", 4, 8, 0.1f, 1};
    const ArrangementSection build{"build", 8, 16, 0.5f, 2};
    const ArrangementSection verse{"verse", 0, 8, 0.4f, 0};
    // Bars 8 to 15 with index 1; bar 15 ends it and bar 11 ends its second 4-bar phrase.
    const ArrangementSection laterVerse{"verse", 8, 16, 0.4f, 1};

    // In the trap build case the four snare strokes at 8 to 11 are listed twice, so both copies
    // must come out of the generator.
    const BarCase cases[] = {
        {"intro end, A: odd seed adds the kick",
         intro4,
         3,
         true,
         "edm",
         "A",
         "verse",
         {},
         planOf(0, 3, true),
         "kick 12 (2, 78)"},
        {"intro end, B: even seed, sparse hats and the intro fill",
         intro4,
         3,
         true,
         "edm",
         "B",
         "verse",
         {},
         planOf(0, 3, true),
         "closed_hat 2 (1, 34), closed_hat 10 (1, 34), closed_hat 14 (1, 32)*"},
        {"empty intro bar gets the tail accent",
         intro8,
         3,
         false,
         "edm",
         "A",
         "",
         {},
         planOf(0, 3, true),
         "closed_hat 14 (1, 34)"},
        {"break end into a verse rolls",
         breakdown,
         7,
         true,
         "edm",
         "A",
         "verse",
         {},
         planOf(1, 3, true),
         "snare 14 (1, 72)*, snare 14.5 (1, 80)*, snare 15 (1, 90)*"},
        {"bar 6 of a break stays empty",
         breakdown,
         6,
         false,
         "edm",
         "A",
         "",
         {},
         planOf(1, 2, false),
         ""},
        {"trap build into a drop ends in a hat roll even with FILLS 0", build, 15, true, "trap",
         "A", "drop", withFills(0.0f), planOf(3, 3, true),
         "kick 0 (2, 91), kick 4 (2, 91), kick 8 (2, 91), kick 12 (2, 91), kick 14 (2, 91), "
         "closed_hat 0 (1, 76), closed_hat 1 (1, 76), closed_hat 2 (1, 76), "
         "closed_hat 3 (1, 76), closed_hat 4 (1, 76), closed_hat 5 (1, 76), "
         "closed_hat 6 (1, 76), closed_hat 7 (1, 76), closed_hat 8 (1, 76), "
         "closed_hat 9 (1, 76), closed_hat 10 (1, 76), closed_hat 11 (1, 76), "
         "closed_hat 12 (1, 76), closed_hat 13 (1, 76), closed_hat 14 (1, 76), "
         "closed_hat 15 (1, 76), "
         "perc_2 7 (1, 74)*, tom_2 15 (1, 82)*, "
         "snare 8 (1, 70)*, snare 9 (1, 71)*, snare 10 (1, 72)*, snare 11 (1, 73)*, "
         "snare 8 (1, 70)*, snare 9 (1, 71)*, snare 10 (1, 72)*, snare 11 (1, 73)*, "
         "closed_hat 8 (1, 48)*, closed_hat 10 (1, 51)*, closed_hat 12 (1, 55)*, "
         "closed_hat 13 (1, 57)*, closed_hat 14 (1, 61)*, closed_hat 14.5 (1, 64)*, "
         "closed_hat 15 (1, 69)*, closed_hat 15.5 (1, 72)*"},
        {"verse end before an outro, C: calmed, one snare at 14",
         laterVerse,
         15,
         true,
         "edm",
         "C",
         "outro",
         {},
         planOf(1, 3, true),
         "kick 0 (2, 110), kick 6 (1, 92), kick 10 (1, 98), snare 8 (2, 102), "
         "closed_hat 2 (1, 74), closed_hat 6 (1, 74), closed_hat 9 (1, 74), "
         "closed_hat 14 (1, 74), snare 14 (1, 68)*"},
        {"verse end before a break, B: calmed, no snare",
         laterVerse,
         15,
         true,
         "edm",
         "B",
         "break",
         {},
         planOf(1, 3, true),
         "kick 0 (2, 110), kick 8 (2, 104), snare 4 (2, 94), snare 12 (2, 100), "
         "closed_hat 0 (1, 72), closed_hat 4 (1, 72), closed_hat 8 (1, 72), "
         "closed_hat 12 (1, 72), perc_1 4 (1, 30)"},
        {"bar 6 of the song gets the tail accent on a full verse",
         verse,
         6,
         false,
         "edm",
         "A",
         "",
         {},
         planOf(1, 2, false),
         "kick 0 (2, 112), kick 4 (2, 108), kick 8 (2, 112), kick 12 (2, 108), "
         "snare 4 (2, 96), snare 12 (2, 98), "
         "closed_hat 2 (1, 76), closed_hat 6 (1, 76), closed_hat 10 (1, 76), "
         "closed_hat 14 (1, 76), perc_1 12 (1, 28), "
         "closed_hat 14 (1, 72), snare 8 (1, 80)*, snare 9 (1, 81)*"},
        {"mid-verse phrase end shapes its fill down to one soft stroke", laterVerse, 11, false,
         "edm", "A", "", withFills(5.0f), planOf(1, 3, true),
         "kick 0 (2, 112), kick 4 (2, 108), kick 8 (2, 112), kick 12 (2, 108), "
         "snare 4 (2, 96), snare 12 (2, 98), "
         "closed_hat 2 (1, 76), closed_hat 6 (1, 76), closed_hat 10 (1, 76), "
         "closed_hat 14 (1, 76), snare 15 (1, 32)*, perc_1 12 (1, 28), tom_1 14 (1, 47)*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hitsText(generate(c).hits), hitsText(shapedRaw(c))) << c.name;
}

TEST(BarGenerator, ShortSectionsAndSectionTransitions)
{
    // One-bar sections make each bar both first and last of its section, so the drop case gets its
    // crash and both end fills in the same bar.
    const ArrangementSection introBar{"intro", 0, 1, 0.2f, 0};
    const ArrangementSection dropBar{"drop", 12, 13, 0.9f, 3};
    // The same break as above, now followed by another break in two of the cases.
    const ArrangementSection breakdown{"break", 4, 8, 0.1f, 1};
    // A 2-bar build whose bar 9 ends it at phrase position 1.
    const ArrangementSection shortBuild{"build", 8, 10, 0.5f, 2};
    const ArrangementSection lift{"verse-variant", 16, 24, 0.6f, 4};

    const BarCase cases[] = {
        {"one-bar intro: no end kick for an odd seed, the intro fill",
         introBar,
         0,
         true,
         "edm",
         "B",
         "verse",
         {},
         planOf(0, 0, true),
         "closed_hat 4 (1, 36), closed_hat 12 (1, 36), perc_2 15 (1, 29)*"},
        {"one-bar drop: crash, phrase-end fill and section-end fill",
         dropBar,
         12,
         true,
         "edm",
         "A",
         "verse",
         {},
         planOf(3, 0, true),
         "kick 0 (2, 112), kick 4 (2, 108), kick 8 (2, 112), kick 12 (2, 108), "
         "snare 4 (2, 96), snare 12 (2, 98), "
         "closed_hat 0 (1, 82), closed_hat 1 (1, 82), closed_hat 2 (1, 82), "
         "closed_hat 3 (1, 82), closed_hat 4 (1, 82), closed_hat 5 (1, 82), "
         "closed_hat 6 (1, 82), closed_hat 7 (1, 82), closed_hat 8 (1, 82), "
         "closed_hat 9 (1, 82), closed_hat 10 (1, 82), closed_hat 11 (1, 82), "
         "closed_hat 12 (1, 82), closed_hat 13 (1, 82), closed_hat 14 (1, 82), "
         "closed_hat 15 (1, 82), open_hat 2 (2, 88), open_hat 10 (2, 88), "
         "crash 0 (3, 112), snare 14 (1, 89)*, perc_2 15 (1, 86)*, "
         "perc_1 4 (1, 77), perc_1 12 (1, 77), "
         "snare 8 (1, 82)*, snare 9 (1, 83)*, snare 10 (1, 84)*, snare 11 (1, 85)*"},
        {"break end into another break, odd letter: no fill, stays empty",
         breakdown,
         7,
         true,
         "edm",
         "B",
         "break",
         {},
         planOf(1, 3, true),
         ""},
        // The calm snare before a break still applies to an even letter.
        {"break end into another break, even letter: only the calm snare",
         breakdown,
         7,
         true,
         "edm",
         "A",
         "break",
         {},
         planOf(1, 3, true),
         "snare 14 (1, 68)*"},
        {"acoustic build end: no pickups, the tom roll into the drop",
         shortBuild,
         9,
         true,
         "acoustic",
         "A",
         "drop",
         {},
         planOf(2, 1, true),
         "kick 0 (2, 91), kick 4 (2, 91), kick 8 (2, 91), kick 12 (2, 91), kick 14 (2, 91), "
         "closed_hat 0 (1, 66), closed_hat 2 (1, 66), closed_hat 4 (1, 66), "
         "closed_hat 6 (1, 66), closed_hat 8 (1, 66), closed_hat 10 (1, 66), "
         "closed_hat 12 (1, 66), closed_hat 14 (1, 66), "
         "perc_2 7 (1, 74)*, tom_2 15 (1, 82)*, "
         "tom_2 8 (1, 74)*, tom_2 10 (1, 80)*, tom_2 12 (1, 87)*, tom_2 13 (1, 92)*, "
         "tom_2 14 (1, 98)*, tom_2 14.5 (1, 103)*, tom_2 15 (1, 108)*, tom_2 15.5 (1, 112)*"},
        {"verse-variant phrase end: lifted fill, then a fill shaped to its kept snares",
         lift,
         19,
         false,
         "edm",
         "D",
         "",
         {},
         planOf(5, 3, true),
         "kick 0 (2, 106), kick 8 (2, 102), "
         "snare 4 (2, 92), snare 12 (2, 104), snare 15 (1, 66), "
         "closed_hat 0 (1, 75), closed_hat 2 (1, 75), closed_hat 4 (1, 75), "
         "closed_hat 6 (1, 75), closed_hat 8 (1, 75), closed_hat 10 (1, 75), "
         "closed_hat 12 (1, 75), closed_hat 14 (1, 75), "
         "tom_1 13 (1, 84)*, tom_2 15 (1, 91)*, perc_2 3 (1, 68), perc_2 11 (1, 68), "
         "snare 8 (1, 78)*, snare 14 (1, 47)*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hitsText(generate(c).hits), hitsText(shapedRaw(c))) << c.name;
}

TEST(BarGenerator, OutroThinsOutAsItFades)
{
    // Eight bars, letter C: the kicks go from fraction 0.42, the snares from 0.28, the
    // percussion from 0.34 and the outro hats turn sparse from 0.67; all keyed on the seed.
    const ArrangementSection outro{"outro", 16, 24, 0.3f, 5};
    const struct
    {
        int bar;
        const char* rawHits;
    } cases[] = {
        {16, "kick 0 (2, 110), kick 6 (1, 92), kick 10 (1, 98), snare 8 (2, 102), "
             "closed_hat 2 (1, 72), closed_hat 10 (1, 72), perc_2 10 (1, 25)"},
        {18, "kick 0 (2, 112), kick 4 (2, 108), kick 8 (2, 112), kick 12 (2, 108), "
             "closed_hat 2 (1, 72), closed_hat 6 (1, 72), closed_hat 10 (1, 72), "
             "closed_hat 14 (1, 72), perc_2 10 (1, 25)"},
        {19, "closed_hat 0 (1, 70), closed_hat 8 (1, 70)"},
        // Sparse variant 3 is silent, so the bar takes the tail accent.
        {21, "closed_hat 14 (1, 72), tom_1 9 (1, 88)*, tom_2 10 (1, 94)*"},
    };
    for (const auto& row : cases)
    {
        const BarCase c{
            "outro",    outro, row.bar, false, "edm", "C", "", {}, planOf(4, row.bar % 4, false),
            row.rawHits};
        EXPECT_EQ(hitsText(generate(c).hits), hitsText(shapedRaw(c))) << "bar " << row.bar;
    }
}

TEST(BarGenerator, DescriptionsAndUnknownLetters)
{
    // Chorus reads as a drop, bridge and an empty label as a verse foundation, and Outro in
    // capitals as an outro; letters D and E are copied into the description as given.
    const struct
    {
        ArrangementSection section;
        int bar;
        const char* letter;
        const char* description;
    } cases[] = {
        {drop, 9, "D", "drop full energy / D"},
        {drop, 9, "E", "drop full energy / E"},
        {{"chorus", 0, 4, 0.5f, 0}, 1, "A", "drop full energy / A"},
        {{"verse_variant", 0, 4, 0.5f, 0}, 1, "C", "verse variant lift / C"},
        {{"bridge", 0, 4, 0.5f, 0}, 1, "B", "verse foundation / B"},
        {{"", 0, 4, 0.5f, 0}, 1, "A", "verse foundation / A"},
        {{"Outro", 0, 4, 0.5f, 0}, 1, "A", "outro reduction / A"},
        {{"build", 0, 4, 0.5f, 0}, 1, "A", "build rising hats / A"},
        {{"break", 0, 4, 0.5f, 0}, 1, "A", "break silence / A"},
        {{"intro", 0, 4, 0.5f, 0}, 1, "A", "intro airy ticks / A"},
    };
    const auto profile = makeStyleProfile("pop");
    for (const auto& c : cases)
    {
        const auto bar =
            generateBar(c.section, c.bar, false, profile, c.letter, {}, {}, planOf(0, 1, false));
        EXPECT_EQ(bar.description, c.description);
        EXPECT_EQ(bar.variantLetter, c.letter);
    }

    // 'E' plays exactly as 'A'.
    const auto e = generateBar(drop, 9, false, profile, "E", {}, {}, planOf(0, 1, false));
    const auto a = generateBar(drop, 9, false, profile, "A", {}, {}, planOf(0, 1, false));
    EXPECT_EQ(hitsText(e.hits), hitsText(a.hits));
}

// Lanes, whole steps and fill flags in list order: what a bar plays before humanize, which
// keys on the section's bounds, moves its steps and velocities a little.
std::string playedShape(const HitList& hits)
{
    std::string text;
    for (const auto& hit : hits)
        text += hit.lane.toStdString() + " " + std::to_string(std::lround(hit.step)) +
                (hit.isFill ? "* " : " ");
    return text;
}

// Offsets and lengths are taken in 64 bits and held to the int range: a section that starts
// near the lowest bar number plays as one longer than any song, at its largest offset (a
// late build: four-stroke snare pickups), not as a wrapped-round first bar.
TEST(BarGenerator, SectionsAtTheEdgesOfTheBarRange)
{
    const auto profile = makeStyleProfile("edm");
    // For start INT_MIN and end INT_MAX the 64-bit length 4294967295 is held to 2147483647, and
    // bar 5's offset 2147483653 is held there too: the same offset and length as longest at bar
    // INT_MAX.
    const struct
    {
        ArrangementSection section;
        int bar;
    } edges[] = {
        {{"build", INT_MIN, INT_MAX, 0.5f, 0}, 5},
        {{"build", INT_MIN, INT_MAX, 0.5f, 0}, INT_MAX},
        {{"build", INT_MIN + 1, INT_MAX, 0.5f, 0}, INT_MAX},
    };
    // Both letters must match their reference, so the held offset decides the bar for either.
    for (const char* letter : {"A", "D"})
    {
        // longest runs from 0 to INT_MAX and plays bar INT_MAX, so its offset and length are both
        // INT_MAX without any holding.
        const auto longest = generateBar({"build", 0, INT_MAX, 0.5f, 0}, INT_MAX, false, profile,
                                         letter, {}, {}, planOf(2, 1, false));
        // The reference must hold the late-build snare pickup, or matching it would prove little.
        ASSERT_NE(playedShape(longest.hits).find("snare 8* snare 9* snare 10* snare 11*"),
                  std::string::npos);
        for (const auto& edge : edges)
        {
            SCOPED_TRACE(std::to_string(edge.section.startBar) + " " + std::to_string(edge.bar) +
                         " " + letter);
            const auto bar = generateBar(edge.section, edge.bar, false, profile, letter, {}, {},
                                         planOf(2, 1, false));
            // Every edge must play like longest for the same letter, with rounded steps and fill
            // flags included.
            EXPECT_EQ(playedShape(bar.hits), playedShape(longest.hits));
        }
    }

    // A bar before its section's start plays its first bar.
    const auto before = generateBar({"build", INT_MAX - 8, INT_MAX, 0.5f, 0}, INT_MIN, false,
                                    profile, "B", {}, {}, planOf(0, 0, false));
    const auto first =
        generateBar({"build", 0, 8, 0.5f, 0}, 0, false, profile, "B", {}, {}, planOf(0, 0, false));
    EXPECT_EQ(playedShape(before.hits), playedShape(first.hits));
}

TEST(BarGenerator, SameInputsGiveTheSameBars)
{
    // Six sections cover bars 0 to 31 with no gaps, and nextLabels[s] is the label of section s +
    // 1.
    const ArrangementSection sections[] = {
        {"intro", 0, 4, 0.2f, 0},  {"verse", 4, 12, 0.45f, 1}, {"build", 12, 16, 0.6f, 2},
        {"drop", 16, 24, 0.9f, 3}, {"break", 24, 28, 0.1f, 4}, {"outro", 28, 32, 0.3f, 5},
    };
    const char* nextLabels[] = {"verse", "build", "drop", "break", "outro", ""};
    // run renders every bar of the song in one style into one text.
    auto run = [&](const char* style)
    {
        std::string text;
        const auto profile = makeStyleProfile(style);
        DspControls controls;
        // FILLS 7 clears the 0.66 odd-offset fraction from the fill table above.
        controls.fillFrequency = 7.0f;
        controls.creativity = 8.0f;
        for (size_t s = 0; s < std::size(sections); ++s)
        {
            const auto& section = sections[s];
            for (int bar = section.startBar; bar < section.endBar; ++bar)
            {
                // Each section's last bar is a section end except the outro's, which has no next
                // section.
                const bool end = bar == section.endBar - 1 && s + 1 < std::size(sections);
                // Letters alternate by bar, B where the bar divides by 3 and C elsewhere; the plan
                // follows 4-bar phrases from bar 0, so bar 13 is position 1 of phrase 3 and bar 15
                // ends phrase 3.
                const auto g = generateBar(section, bar, end, profile, bar % 3 == 0 ? "B" : "C",
                                           end ? nextLabels[s] : "", controls,
                                           planOf(bar / 4, bar % 4, bar % 4 == 3));
                // Description, pattern id and hits of every bar go into one text, so any drift
                // shows as a single string mismatch.
                text += g.description.toStdString() + "|" + g.patternId.toStdString() + "|" +
                        hitsText(g.hits) + "\n";
            }
        }
        return text;
    };
    const auto first = run("trap");
    // The same style twice must give the same text, and house must differ from trap, so the style
    // reaches the output.
    EXPECT_EQ(first, run("trap"));
    EXPECT_NE(first, run("house"));
}

} // namespace
} // namespace tambrelo
