/*
 * Checks the hit shaping functions. controlUnit maps a control value to 0..1, applyControlsToHits
 * drops and rescales hits from a section label, a style profile and DspControls, and humanizeHits
 * moves step and velocity by small amounts that depend on section, bar index and style. Expected
 * results are written as strings from describe or as exact numbers, so any change to the shaping
 * rules shows up as a changed expectation. The helpers build all-equal controls and a verse
 * section starting at bar 8.
 */
#include "engine/shaping/HitShaping.h"

#include "tests/engine/passes/TestHits.h"

#include <gtest/gtest.h>

#include <limits>

namespace tambrelo
{
namespace
{

using test::hit;

// Writes each hit as lane@step/velocity, with the step printed to three decimals and trailing
// zeros and dot trimmed. 4.004 stays 4.004, 0 becomes 0, and an empty list gives an empty string.
std::string describe(const HitList& hits)
{
    std::string text;
    for (const auto& h : hits)
        text += (text.empty() ? "" : " ") + h.lane.toStdString() + "@" +
                juce::String(h.step, 3)
                    .trimCharactersAtEnd("0")
                    .trimCharactersAtEnd(".")
                    .toStdString() +
                "/" + std::to_string(h.velocity);
    return text;
}

// Sets all six controls to one value; the other fields keep their defaults.
DspControls allControlsAt(float value)
{
    DspControls controls;
    controls.breakSensitivity = controls.buildSensitivity = controls.dropSensitivity = value;
    controls.creativity = controls.stability = controls.fillFrequency = value;
    return controls;
}

// Mixes near-duplicate kicks at 4 and 4.004, percussion, an empty-lane hit at 5 and a crash; the
// empty-lane hit appears in no expected string.
const HitList mixedBar = {hit("kick", 0, 100), hit("kick", 4.004f, 100), hit("kick", 6, 90),
                          hit("snare", 4, 71), hit("snare", 12, 100),    hit("closed_hat", 2),
                          hit("perc_1", 3),    hit("perc_2", 7),         hit("perc_1", 11),
                          hit("", 5),          hit("snare", 14, 60),     hit("crash", 0, 100)};

// Control values run from 0 to 10. 5 gives 0.5, values outside the range are clamped, and NaN
// gives 0.
TEST(HitShaping, ControlUnit)
{
    EXPECT_EQ(controlUnit(-1.0f), 0.0f);
    EXPECT_EQ(controlUnit(0.0f), 0.0f);
    EXPECT_EQ(controlUnit(5.0f), 0.5f);
    EXPECT_EQ(controlUnit(12.0f), 1.0f);
    EXPECT_EQ(controlUnit(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// In verse, 0 keeps the groove without percussion. 10 drops the near-duplicate kick, the kick at 6
// and the snares at 4 and 14, while the percussion comes louder. In break, 5 leaves only the snare
// at 14 and 10 leaves nothing. Outro also lowers the hat to 53 and the crash to 67, and at 5 drops
// perc_2 at 7.
TEST(HitShaping, ControlsAtZeroFiveAndTen)
{
    struct Case
    {
        const char* label;
        float controls;
        const char* expected;
    };
    // "edm": velocity factor 0.889; percussion keep threshold 690 at 5 and 790 at 10.
    const Case cases[] = {
        {"verse", 0,
         "kick@0/89 kick@4.004/89 kick@6/80 snare@4/63 snare@12/89 closed_hat@2/71 "
         "snare@14/53 crash@0/89"},
        {"verse", 5,
         "kick@0/89 kick@4.004/89 kick@6/80 snare@4/63 snare@12/89 closed_hat@2/71 "
         "perc_1@3/65 perc_2@7/65 perc_1@11/65 snare@14/53 crash@0/89"},
        {"verse", 10,
         "kick@0/89 snare@12/89 closed_hat@2/71 perc_1@3/85 perc_2@7/85 "
         "perc_1@11/85 crash@0/89"},
        {"break", 0,
         "kick@0/89 kick@4.004/89 kick@6/80 snare@4/63 snare@12/89 closed_hat@2/71 "
         "snare@14/53 crash@0/89"},
        {"break", 5, "snare@14/53"},
        {"break", 10, ""},
        {"outro", 0,
         "kick@0/89 kick@4.004/89 kick@6/80 snare@4/63 snare@12/89 closed_hat@2/53 "
         "snare@14/53 crash@0/67"},
        {"outro", 5,
         "kick@0/89 kick@4.004/89 kick@6/80 snare@4/63 snare@12/89 closed_hat@2/53 "
         "perc_1@3/65 perc_1@11/65 snare@14/53 crash@0/67"},
        {"outro", 10,
         "kick@0/89 snare@12/89 closed_hat@2/53 perc_1@3/85 perc_2@7/85 "
         "perc_1@11/85 crash@0/67"},
    };
    // Scaled velocities follow the 0.889 factor: 100 gives 88.9, rounded to 89; 90 gives 80; 71
    // gives 63; 60 gives 53.
    const auto edm = makeStyleProfile("edm");
    for (const auto& c : cases)
        EXPECT_EQ(describe(applyControlsToHits(mixedBar, c.label, edm, allControlsAt(c.controls))),
                  c.expected)
            << c.label << " at " << c.controls;
}

// Each case moves one control around its threshold and counts survivors. Stability 9.85 thins
// house drop kicks to 5 and edm ones to 2, while 9.84 keeps all 7. The snares at 71 and 72 both
// survive only at 9.7. Creativity 0.8 drops all percussion. A break at breakSensitivity 5 keeps 2
// of 4 hits, but 4.9 or the label Break keeps all 4.
TEST(HitShaping, ControlThresholds)
{
    struct Case
    {
        const char* style;
        const char* label;
        float breakSensitivity;
        float creativity;
        float stability;
        HitList hits;
        std::size_t survivors;
    };
    const HitList kicks = {hit("kick", 0), hit("kick", 4), hit("kick", 4.004f), hit("kick", 4.01f),
                           hit("kick", 6), hit("kick", 8), hit("kick", 12)};
    const HitList snares = {hit("snare", 4, 71), hit("snare", 12, 72)};
    const HitList percussion = {hit("perc_1", 1), hit("perc_2", 2), hit("perc_1", 3),
                                hit("perc_2", 5), hit("perc_1", 9), hit("perc_2", 10)};
    const HitList breakBar = {hit("snare", 14), hit("snare", 13.9f), hit("kick", 0),
                              hit("snare", 15)};
    const Case cases[] = {
        {"house", "drop", 5, 5, 9.85f, kicks, 5}, // 0, 4, 4.004, 8, 12
        {"edm", "drop", 5, 5, 9.85f, kicks, 2},   // four on the floor below 0.82: 0 and 8
        {"house", "drop", 5, 5, 9.84f, kicks, 7},
        {"edm", "verse", 5, 5, 9.8f, snares, 1},
        {"edm", "verse", 5, 5, 9.7f, snares, 2}, // 0.96999997 is still below 0.97
        {"edm", "verse", 5, 5, 9.71f, snares, 1},
        {"edm", "verse", 5, 0.8f, 5, percussion, 0},
        {"full-perc", "verse", 5, 10, 5, percussion, 6}, // keep chance clamps to 1
        {"edm", "break", 5, 5, 5, breakBar, 2},
        {"edm", "break", 4.9f, 5, 5, breakBar, 4},
        {"edm", "Break", 5, 5, 5, breakBar, 4}, // the label is compared as given
    };
    for (const auto& c : cases)
    {
        DspControls controls;
        controls.breakSensitivity = c.breakSensitivity;
        controls.creativity = c.creativity;
        controls.stability = c.stability;
        auto profile = makeStyleProfile(c.style);
        // The full-perc case starts from the profile made for that name and then sets both
        // percussion values to 1.
        if (juce::String(c.style) == "full-perc")
            profile.percDensity = profile.percSupport = 1.0f;
        EXPECT_EQ(applyControlsToHits(c.hits, c.label, profile, controls).size(), c.survivors)
            << c.style << " " << c.label << " " << c.stability;
    }
}

TEST(HitShaping, PercussionThinningIsKeyedOnInputPosition)
{
    // "edm|outro|7" is above the keep threshold 690 at MOVEMENT 5, "edm|outro|8" is not.
    const auto edm = makeStyleProfile("edm");
    const HitList late = {hit("kick", 0), hit("kick", 1), hit("kick", 2), hit("kick", 3),
                          hit("kick", 4), hit("kick", 5), hit("kick", 6), hit("perc_2", 7)};
    auto shifted = late;
    shifted.insert(shifted.begin(), hit("kick", 8));
    // Inserting a kick in front moves perc_2 from position 7 to 8, where it is kept. So 7 of 8
    // hits survive in the first list and all 9 in the second.
    EXPECT_EQ(applyControlsToHits(late, "outro", edm, allControlsAt(5)).size(), 7u);
    EXPECT_EQ(applyControlsToHits(shifted, "outro", edm, allControlsAt(5)).size(), 9u);
}

// Label, index, start bar and energy of this section feed humanizeHits; the energy test raises the
// energy to 0.51.
ArrangementSection verseAt8()
{
    ArrangementSection section;
    section.label = "verse";
    section.index = 1;
    section.startBar = 8;
    section.endBar = 16;
    section.energy = 0.5f;
    return section;
}

// Lengths 2, 0, 5, default and 3 come out as 2, 1, 3, 1 and 3. Velocities move into layers: 60 and
// 41 rise to 70 and 99 drops to 95, while 100 and 40 jitter within their own layers.
TEST(HitShaping, HumanizeKnownBars)
{
    const HitList bar = {hit("kick", 0, 100, false, 2), hit("snare", 4, 60, false, 0),
                         hit("closed_hat", 15.95f, 40, false, 5), hit("tom_1", 13, 99),
                         hit("perc_1", 8, 41, false, 3)};
    struct Expected
    {
        float step;
        int velocity;
        int length;
    };
    struct Case
    {
        int bar;
        std::vector<Expected> hits;
    };
    const Case cases[] = {
        {8,
         {{0, 106, 2},
          {3.99692154f, 70, 1},
          {15.9474812f, 31, 3},
          {12.9981184f, 95, 1},
          {8.00616646f, 70, 3}}},
        {9,
         {{0.00263444986f, 101, 2},
          {3.9991219f, 70, 1},
          {15.9498653f, 40, 3},
          {12.9980507f, 95, 1},
          {8.00332928f, 70, 3}}},
        {11,
         {{0.00322309975f, 109, 2},
          {4.00571299f, 70, 1},
          {15.9478674f, 38, 3},
          {12.9935827f, 95, 1},
          {8.00075245f, 70, 3}}},
    };
    const auto edm = makeStyleProfile("edm");
    for (const auto& c : cases)
    {
        const auto shaped = humanizeHits(bar, verseAt8(), c.bar, edm);
        ASSERT_EQ(shaped.size(), bar.size());
        for (std::size_t i = 0; i < shaped.size(); ++i)
        {
            EXPECT_EQ(shaped[i].lane, bar[i].lane);
            // Steps carry fractional jitter, so they are compared with EXPECT_FLOAT_EQ.
            EXPECT_FLOAT_EQ(shaped[i].step, c.hits[i].step) << "bar " << c.bar << " hit " << i;
            EXPECT_EQ(shaped[i].velocity, c.hits[i].velocity) << "bar " << c.bar << " hit " << i;
            EXPECT_EQ(shaped[i].lengthSteps, c.hits[i].length);
        }
    }
}

// Seven velocities on every step, for two styles and five bars, check the bounds. Each step stays
// within 0 and 15.95 and moves by at most 0.5 × 0.0281 = 0.01405, and each velocity stays in its
// layer.
TEST(HitShaping, HumanizeStaysInLayersAndBounds)
{
    HitList bar;
    for (int i = 0; i < 16; ++i)
        for (int velocity : {20, 40, 41, 60, 99, 100, 115})
            bar.push_back(
                hit(i % 2 == 0 ? "kick" : "closed_hat", i == 15 ? 15.95f : float(i), velocity));
    for (const char* style : {"acoustic", "techno"})
        for (int barIndex : {0, 1, 2, 3, 17})
        {
            const auto shaped = humanizeHits(bar, verseAt8(), barIndex, makeStyleProfile(style));
            for (std::size_t i = 0; i < shaped.size(); ++i)
            {
                const int v = bar[i].velocity;
                // Up to 40 the layer is 20..40, from 41 to 99 it is 70..95, and from 100 it is
                // 100..115.
                const int low = v <= 40 ? 20 : v <= 99 ? 70 : 100;
                const int high = v <= 40 ? 40 : v <= 99 ? 95 : 115;
                EXPECT_GE(shaped[i].velocity, low);
                EXPECT_LE(shaped[i].velocity, high);
                EXPECT_GE(shaped[i].step, 0.0f);
                EXPECT_LE(shaped[i].step, 15.95f);
                EXPECT_LE(std::abs(shaped[i].step - bar[i].step), 0.5f * 0.0281f);
            }
        }
}

// The same inputs give the same hits. Changing only the style text, or raising the energy by 0.01,
// moves every step, and an empty bar stays empty.
TEST(HitShaping, HumanizeFollowsStyleAndEnergy)
{
    const HitList bar = {hit("kick", 0), hit("snare", 4), hit("closed_hat", 2), hit("kick", 8)};
    const auto edm = humanizeHits(bar, verseAt8(), 9, makeStyleProfile("edm"));
    EXPECT_EQ(describe(humanizeHits(bar, verseAt8(), 9, makeStyleProfile("edm"))), describe(edm));

    // "synthpop" carries the edm weights: only the style text in the key differs.
    const auto synthpop = humanizeHits(bar, verseAt8(), 9, makeStyleProfile("synthpop"));
    auto louder = verseAt8();
    louder.energy = 0.51f;
    const auto otherEnergy = humanizeHits(bar, louder, 9, makeStyleProfile("edm"));
    for (std::size_t i = 0; i < bar.size(); ++i)
    {
        EXPECT_NE(synthpop[i].step, edm[i].step) << i;
        EXPECT_NE(otherEnergy[i].step, edm[i].step) << i;
    }
    EXPECT_TRUE(humanizeHits({}, verseAt8(), 0, makeStyleProfile("edm")).empty());
}

} // namespace
} // namespace tambrelo
