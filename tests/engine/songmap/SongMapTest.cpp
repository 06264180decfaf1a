/*
 * Checks the song map built from a local analysis and a list of arrangement sections. It covers
 * the confidences derived from the analysis flags and one bar entry per analysed bar, each with
 * energy, motion, low band, density, brightness, its place in section and phrase, transition
 * strength and repetition weight. It also covers one decision per bar, whose values must stay
 * finite and in range. Most tests feed a fallback analysis, whose bars have no features and are
 * assumed from their sections, while others feed measured bar features or a capture analysed from
 * a written WAV. The last test feeds negative counts, NaN, infinities and malformed sections and
 * checks only the range rules.
 */
#include "engine/songmap/SongMap.h"

#include "engine/analysis/SectionLabelling.h"
#include "tests/engine/analysis/AnalysisFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tambrelo
{
namespace
{

// Absolute tolerance for every float comparison here; the expected values are written to four or
// five decimals.
constexpr float tolerance = 1e-5f;

// Builds an analysis shaped like the fallback path: sections from makeDurationStructure for the
// bar count, no bar features and the fallback flag set, so buildSongMap must assume every bar from
// its section.
LocalAnalysisResult fallbackAnalysis(int bars, bool hasWarning = false)
{
    LocalAnalysisResult analysis;
    analysis.bars = bars;
    analysis.sections = makeDurationStructure(bars);
    analysis.usedFallback = true;
    analysis.hasWarning = hasWarning;
    return analysis;
}

ArrangementSection section(const char* label, int start, int end, float energy)
{
    ArrangementSection s;
    s.label = label;
    s.startBar = start;
    s.endBar = end;
    s.energy = energy;
    return s;
}

// Checks the rules every decision list must keep: one decision per song-map bar, each carrying its
// own index, nine values finite and within 0 to 1, and activityDelta within -1 to 1 and equal to
// targetActivity minus measuredEnergy. A failed ASSERT returns only from this helper, so the
// calling test goes on.
void expectDecisionsInRange(const SongMap& map)
{
    ASSERT_EQ(map.barDecisions.size(), map.songMapBars.size());
    for (size_t i = 0; i < map.barDecisions.size(); ++i)
    {
        const auto& d = map.barDecisions[i];
        EXPECT_EQ(d.barIndex, static_cast<int>(i));
        for (float v : {d.sectionIntensity, d.transitionPressure, d.grooveStability, d.restraint,
                        d.fillChance, d.crashChance, d.targetActivity, d.measuredEnergy,
                        d.decisionConfidence})
        {
            ASSERT_TRUE(std::isfinite(v)) << "bar " << i;
            EXPECT_GE(v, 0.0f) << "bar " << i;
            EXPECT_LE(v, 1.0f) << "bar " << i;
        }
        ASSERT_TRUE(std::isfinite(d.activityDelta));
        EXPECT_GE(d.activityDelta, -1.0f);
        EXPECT_LE(d.activityDelta, 1.0f);
        EXPECT_NEAR(d.activityDelta, d.targetActivity - d.measuredEnergy, tolerance);
    }
}

TEST(SongMap, ConfidenceFollowsTheFlags)
{
    struct Case
    {
        bool usedFallback, hasWarning;
        float analysis, section, detail;
    };
    // The expected values read as fixed bases lowered by additive penalties: analysis 0.85 less
    // 0.30 for fallback and 0.25 for a warning, section 0.78 less 0.30 and 0.1875, detail 0.62
    // less 0.15 and 0.125. With both flags, analysis is 0.85 - 0.30 - 0.25 = 0.30.
    const Case cases[] = {{false, false, 0.85f, 0.78f, 0.62f},
                          {true, false, 0.55f, 0.48f, 0.47f},
                          {false, true, 0.60f, 0.5925f, 0.495f},
                          {true, true, 0.30f, 0.2925f, 0.345f}};
    for (const auto& c : cases)
    {
        LocalAnalysisResult analysis;
        analysis.bars = 8;
        analysis.usedFallback = c.usedFallback;
        analysis.hasWarning = c.hasWarning;
        const auto confidence = songMapConfidence(analysis);
        EXPECT_NEAR(confidence.analysisConfidence, c.analysis, tolerance);
        EXPECT_NEAR(confidence.sectionConfidence, c.section, tolerance);
        EXPECT_NEAR(confidence.gridConfidence, 0.86f, tolerance);
        EXPECT_NEAR(confidence.detailConfidence, c.detail, tolerance);
    }
    // A default analysis has no bars and its grid confidence is exactly 0, while every eight-bar
    // case above gets 0.86 whatever its flags.
    EXPECT_EQ(songMapConfidence(LocalAnalysisResult{}).gridConfidence, 0.0f);
}

TEST(SongMap, FallbackBarsAreAssumedFromTheirSections)
{
    // The indexes used below show a four-bar build at bars 4 to 7 and a drop from bar 8 running
    // eight bars, seven left after its first, followed by a break.
    const auto analysis = fallbackAnalysis(24);
    const auto map = buildSongMap(analysis, analysis.sections);
    EXPECT_EQ(map.bars, 24);
    EXPECT_TRUE(map.usedFallback);
    ASSERT_EQ(map.songMapBars.size(), 24u);
    expectDecisionsInRange(map);

    for (int barIndex = 4; barIndex < 8; ++barIndex) // the build, energy 0.62
    {
        const auto& bar = map.songMapBars[static_cast<size_t>(barIndex)];
        // Position in a four-bar section runs 0, 1/3, 2/3, 1: the bar's offset from the section
        // start over the length minus one.
        const float p = static_cast<float>(barIndex - 4) / 3.0f;
        EXPECT_EQ(bar.label, "build");
        EXPECT_NEAR(bar.positionInSection, p, tolerance);
        // Motion rises by 0.1 from the section's first bar to its last, while low band, density
        // and brightness stay flat across it.
        EXPECT_NEAR(bar.motion, 0.6264f + 0.1f * p, tolerance);
        EXPECT_NEAR(bar.lowBand, 0.691f, tolerance);
        EXPECT_NEAR(bar.density, 0.4836f, tolerance);
        EXPECT_NEAR(bar.brightness, 0.4844f, tolerance);
    }

    // The first bar of the drop, between a build of 0.62 and a break of 0.18.
    const auto& drop = map.songMapBars[8];
    EXPECT_EQ(drop.barIndex, 8);
    EXPECT_NEAR(drop.energy, 0.92f, tolerance);
    EXPECT_NEAR(drop.motion, 0.8424f, tolerance);
    EXPECT_NEAR(drop.lowBand, 0.856f, tolerance);
    EXPECT_NEAR(drop.density, 0.8776f, tolerance);
    EXPECT_NEAR(drop.brightness, 0.6704f, tolerance);
    EXPECT_EQ(drop.positionInSection, 0.0f);
    EXPECT_EQ(drop.phrasePosition, 0.0f);
    EXPECT_EQ(drop.barsToSectionEnd, 7);
    // 0.86 is the larger energy step at the drop's edges plus 0.12 for a section's first bar. That
    // step is 0.92 - 0.18 = 0.74 to the break rather than 0.30 from the build.
    EXPECT_NEAR(drop.transitionStrength, 0.86f, tolerance);
    EXPECT_EQ(drop.repetitionWeight, 1.0f);
    // Bars without features take the analysis confidences, here the fallback-only row of the table
    // above.
    EXPECT_NEAR(drop.confidence, 0.55f, tolerance);
    EXPECT_NEAR(drop.sectionConfidence, 0.48f, tolerance);
    EXPECT_NEAR(drop.gridConfidence, 0.86f, tolerance);
    EXPECT_NEAR(drop.detailConfidence, 0.47f, tolerance);

    // Repetition weight is 1 on a section's first bar and 0.855 on its second, then falls 0.025 a
    // bar, reaching 0.705 on bar 15, the drop's eighth.
    EXPECT_NEAR(map.songMapBars[9].repetitionWeight, 0.855f, tolerance);
    EXPECT_NEAR(map.songMapBars[15].repetitionWeight, 0.705f, tolerance);
    // The drop's last bar gets the same 0.74 step plus 0.10 for a section's last bar, and inner
    // bar 12 gets none.
    EXPECT_NEAR(map.songMapBars[15].transitionStrength, 0.74f + 0.10f, tolerance);
    EXPECT_EQ(map.songMapBars[12].transitionStrength, 0.0f);

    // Both flags: the lowest confidences for a bar without features.
    const auto both = buildSongMap(fallbackAnalysis(24, true), analysis.sections);
    for (const auto& bar : both.songMapBars)
    {
        EXPECT_NEAR(bar.confidence, 0.30f, tolerance);
        EXPECT_NEAR(bar.sectionConfidence, 0.2925f, tolerance);
        EXPECT_NEAR(bar.gridConfidence, 0.86f, tolerance);
        EXPECT_NEAR(bar.detailConfidence, 0.345f, tolerance);
    }
}

TEST(SongMap, DefaultArrangementAgainstALongerAnalysis)
{
    // The default arrangement ends with an outro over bars 20 to 23, as the phrase checks below
    // imply, so the last six of these 30 bars have no section of their own.
    const auto analysis = fallbackAnalysis(30);
    const auto sections = makeDefaultArrangement();
    const auto map = buildSongMap(analysis, sections);
    ASSERT_EQ(map.songMapBars.size(), 30u);
    expectDecisionsInRange(map);

    const auto& drop = map.songMapBars[10];
    EXPECT_NEAR(drop.motion, 0.864f, tolerance);
    EXPECT_NEAR(drop.lowBand, 0.8725f, tolerance);
    EXPECT_NEAR(drop.density, 0.901f, tolerance);
    EXPECT_NEAR(drop.brightness, 0.689f, tolerance);
    // Bar 17 lies in the default arrangement's break, where brightness comes out as exactly 0
    // rather than merely near it.
    EXPECT_EQ(map.songMapBars[17].brightness, 0.0f); // break of 0.2

    // Bars past the outro keep its last bar's place; the phrase keeps counting.
    for (int barIndex = 23; barIndex < 30; ++barIndex)
    {
        const auto& bar = map.songMapBars[static_cast<size_t>(barIndex)];
        EXPECT_EQ(bar.label, "outro");
        EXPECT_EQ(bar.positionInSection, 1.0f);
        EXPECT_NEAR(bar.repetitionWeight, 0.805f, tolerance);
        // The phrase position keeps counting from the outro start at bar 20 in four-bar phrases:
        // bar 27 gives (27 - 20) % 4 / 3 = 1.
        EXPECT_NEAR(bar.phrasePosition, static_cast<float>((barIndex - 20) % 4) / 3.0f, tolerance);
        EXPECT_EQ(bar.barsToSectionEnd, 0);
        // Bar 23 is the outro's own last bar and may carry an end-of-section strength; only the
        // bars after it must have none.
        if (barIndex > 23)
        {
            EXPECT_EQ(bar.transitionStrength, 0.0f);
        }
    }
}

TEST(SongMap, PhrasesTransitionsAndOneBarSections)
{
    // Labels in mixed case, a chorus with less energy than the verse, a one-bar break, and phrase
    // lengths that differ with section length.
    const std::vector<ArrangementSection> sections{
        section("Intro", 0, 8, 0.3f), section("VERSE", 8, 24, 0.8f),
        section("chorus", 24, 36, 0.4f), section("break", 36, 37, 0.2f),
        section("outro", 37, 53, 0.35f)};

    // 16 bars from bar 8: 8-bar phrases. 12 bars: 4-bar phrases. 16 bars from 37: 4-bar phrases.
    EXPECT_NEAR(phrasePosition(sections[1], 8), 0.0f, tolerance);
    // Bar 15 is the verse's eighth bar, the last of its first phrase, so it reads 7 / 7 = 1; bar
    // 16 starts the next phrase at 0.
    EXPECT_NEAR(phrasePosition(sections[1], 15), 1.0f, tolerance);
    EXPECT_NEAR(phrasePosition(sections[1], 9), 1.0f / 7.0f, tolerance);
    EXPECT_NEAR(phrasePosition(sections[1], 16), 0.0f, tolerance);
    // The chorus has 12 bars and 4-bar phrases, so bar 27 is offset 3 and gives 3 / 3 = 1; the
    // outro's bar 40 is offset 3 likewise.
    EXPECT_NEAR(phrasePosition(sections[2], 27), 1.0f, tolerance);
    EXPECT_NEAR(phrasePosition(sections[4], 40), 1.0f, tolerance);
    // A section that starts off a phrase boundary still counts from its own start: offset 7 in a
    // 16-bar section gives 1.
    EXPECT_NEAR(phrasePosition(section("verse", 4, 20, 0.5f), 11), 1.0f, tolerance);

    // Verse 0.8 between 0.3 and 0.4: the larger step is 0.5.
    EXPECT_NEAR(transitionStrength(sections, sections[1], 8), 0.62f, tolerance);
    // The verse's first bar gets the 0.5 step plus 0.12 and its last bar plus 0.10, while inner
    // bar 12 gets 0.
    EXPECT_NEAR(transitionStrength(sections, sections[1], 23), 0.60f, tolerance);
    EXPECT_EQ(transitionStrength(sections, sections[1], 12), 0.0f);
    // The outro's step from the break is 0.15: a step below 0.18 counts as 0.18.
    EXPECT_NEAR(transitionStrength(sections, sections[4], 37), 0.18f + 0.12f, tolerance);

    LocalAnalysisResult analysis;
    analysis.bars = 53;
    // No fallback flag and no bar features, so every bar is assumed from its section and carries
    // the analysis confidences.
    const auto map = buildSongMap(analysis, sections);
    expectDecisionsInRange(map);
    EXPECT_EQ(map.songMapBars[24].label, "drop"); // canonical labels
    // The chorus section comes out as drop and the upper-case VERSE as verse.
    EXPECT_EQ(map.songMapBars[8].label, "verse");
    // The one-bar break is both first and last bar of its section, so its position is 1, its
    // weight 1 and it has no bars to the end.
    const auto& single = map.songMapBars[36];
    EXPECT_EQ(single.positionInSection, 1.0f);
    EXPECT_EQ(single.repetitionWeight, 1.0f);
    EXPECT_EQ(single.barsToSectionEnd, 0);
    EXPECT_GE(single.transitionStrength, 0.40f - tolerance);
    // Its step is the larger of 0.4 - 0.2 and 0.35 - 0.2, that is 0.2, and both the first-bar 0.12
    // and the last-bar 0.10 are added, giving 0.42.
    EXPECT_NEAR(single.transitionStrength, 0.2f + 0.12f + 0.10f, tolerance);
}

TEST(SongMap, MeasuredBarsUseTheirFeatures)
{
    LocalAnalysisResult analysis;
    analysis.bars = 3;
    // Three bars but only two feature rows, so the third bar must fall back to its section.
    analysis.barFeatures.resize(2);
    // The first value is the bar's energy and the sixth its confidence; the second row holds an
    // energy above 1, a negative value, a NaN and confidence 1.
    analysis.barFeatures[0] = {0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.1f, true};
    analysis.barFeatures[1] = {1.5f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.4f, 0.3f,
                               1.0f, true};
    const std::vector<ArrangementSection> sections{section("verse", 0, 3, 0.5f)};
    const auto map = buildSongMap(analysis, sections);
    ASSERT_EQ(map.songMapBars.size(), 3u);
    expectDecisionsInRange(map);

    EXPECT_EQ(map.songMapBars[0].energy, 0.7f);
    EXPECT_EQ(map.songMapBars[0].confidence, 0.1f);
    // Grid confidence follows the bar's own confidence: 0.215 at 0.1 against 0.86 at 1.
    EXPECT_NEAR(map.songMapBars[0].gridConfidence, 0.215f, tolerance);
    // Out-of-range and NaN features are clamped: 1.5 becomes 1, -1 becomes 0 and the NaN low band
    // becomes 0.
    EXPECT_EQ(map.songMapBars[1].energy, 1.0f);
    EXPECT_EQ(map.songMapBars[1].motion, 0.0f);
    EXPECT_EQ(map.songMapBars[1].lowBand, 0.0f);
    EXPECT_NEAR(map.songMapBars[1].gridConfidence, 0.86f, tolerance);
    // The third bar has no features: assumed from the section, analysis confidence.
    EXPECT_EQ(map.songMapBars[2].energy, 0.5f);
    EXPECT_NEAR(map.songMapBars[2].confidence, 0.85f, tolerance);
}

TEST(SongMap, CleanCaptureAnalysis)
{
    test::TempFolder temp;
    // Twenty-four bars quiet at 0.05, with bars 6 to 17 loud at 0.6.
    std::vector<float> amplitudes(24, 0.05f);
    for (int bar = 6; bar < 18; ++bar)
        amplitudes[static_cast<size_t>(bar)] = 0.6f;
    const auto file = temp.file("capture.wav");
    ASSERT_TRUE(test::writeMonoWav(file, 8000.0, test::barShapedSine(8000.0, 1.875, amplitudes)));
    const auto analysis = analyseCaptureLocally(file, {}, {});
    // The rest of the test needs measured bars, so a fallback analysis stops it here.
    ASSERT_FALSE(analysis.usedFallback);

    const auto map = buildSongMap(analysis, analysis.sections);
    EXPECT_EQ(map.bars, 24);
    EXPECT_FALSE(map.usedFallback);
    EXPECT_FALSE(map.hasWarning);
    ASSERT_EQ(map.songMapBars.size(), 24u);
    expectDecisionsInRange(map);
    for (size_t i = 0; i < 24; ++i)
    {
        // Measured bars pass their energy through unchanged and carry confidence 1, which keeps
        // grid confidence at 0.86.
        EXPECT_EQ(map.songMapBars[i].energy, analysis.barFeatures[i].energy);
        EXPECT_EQ(map.songMapBars[i].confidence, 1.0f);
        EXPECT_NEAR(map.songMapBars[i].gridConfidence, 0.86f, tolerance);
    }
    // The loud middle asks for more activity than the quiet edges.
    EXPECT_GT(map.barDecisions[12].targetActivity, map.barDecisions[4].targetActivity);
    // Bar 12 is loud and bars 4 and 20 quiet, so both activity and section intensity must order
    // that way.
    EXPECT_GT(map.barDecisions[12].sectionIntensity, map.barDecisions[20].sectionIntensity);
}

TEST(SongMap, DegenerateInputsStayInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // No sections yield no bars, even when the analysis has 24.
    EXPECT_TRUE(buildSongMap(fallbackAnalysis(24), {}).songMapBars.empty());
    // A negative bar count is treated as zero bars, with no entries and no decisions.
    LocalAnalysisResult negative;
    negative.bars = -3;
    const auto none = buildSongMap(negative, makeDefaultArrangement());
    EXPECT_EQ(none.bars, 0);
    EXPECT_TRUE(none.songMapBars.empty());
    EXPECT_TRUE(none.barDecisions.empty());

    // Every fallback of the analysis itself, and sections that are odd in every way.
    const std::vector<std::vector<ArrangementSection>> sectionLists{
        makeDurationStructure(1),
        makeDurationStructure(7),
        {section("", 5, 5, nan), section("drop", 0, 5, inf), section("weird", 3, 40, -2.0f)},
        {section("break", 10, 2, 1.7f), section("outro", -4, 1, -inf)},
    };
    // The analysis of a default-constructed File is paired both with the odd lists and with its
    // own sections; only the range rules are checked on it.
    const auto missing = analyseCaptureLocally(juce::File(), {}, {});
    for (const auto& sections : sectionLists)
        for (bool warning : {false, true})
        {
            auto analysis = fallbackAnalysis(12, warning);
            expectDecisionsInRange(buildSongMap(analysis, sections));
            // Six feature rows of NaN, infinities and out-of-range values cover half of the twelve
            // bars, so measured and assumed bars mix in one map.
            analysis.barFeatures.assign(6, BarFeatures{nan, inf, -inf, 2.0f, -1.0f, nan, true});
            expectDecisionsInRange(buildSongMap(analysis, sections));
            expectDecisionsInRange(buildSongMap(missing, sections));
        }
    expectDecisionsInRange(buildSongMap(missing, missing.sections));
}

} // namespace
} // namespace tambrelo
