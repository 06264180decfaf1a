/*
 * Checks the per-bar scoring that turns a SongMapBar into a BarDecision: the section kind curve,
 * the peak and sparse rules, signed clamping and the full score with its two flags. grooveBar
 * gives a mid-section verse bar that is neither peak nor sparse, and each test changes only the
 * fields it studies, often setting all four confidences to one mean with withConfidence. The
 * worked example runs a 24-bar fallback analysis through makeDurationStructure and describeBar and
 * pins every score.
 */
#include "engine/songmap/BarDecisionScores.h"

#include "engine/analysis/SectionLabelling.h"
#include "engine/songmap/SongMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tambrelo
{
namespace
{

// Absolute tolerance for the scores compared with EXPECT_NEAR.
constexpr float tolerance = 1e-4f;

// A mid-section groove bar of a clean analysis; tests change what they need.
SongMapBar grooveBar()
{
    // Its four confidences average to (1 + 0.78 + 0.86 + 0.62) / 4 = 0.815.
    SongMapBar bar;
    bar.barIndex = 3;
    bar.label = "verse";
    bar.sectionEnergy = 0.6f;
    bar.energy = 0.6f;
    bar.motion = 0.5f;
    bar.lowBand = 0.5f;
    bar.density = 0.5f;
    bar.brightness = 0.4f;
    bar.positionInSection = 0.5f;
    bar.phrasePosition = 0.0f;
    bar.barsToSectionEnd = 4;
    bar.repetitionWeight = 0.8f;
    bar.confidence = 1.0f;
    bar.sectionConfidence = 0.78f;
    bar.gridConfidence = 0.86f;
    bar.detailConfidence = 0.62f;
    return bar;
}

SongMapBar withConfidence(SongMapBar bar, float mean)
{
    // Setting all four confidence fields to one value makes their mean that value.
    bar.confidence = bar.sectionConfidence = bar.gridConfidence = bar.detailConfidence = mean;
    return bar;
}

TEST(BarDecisionScores, WorkedExampleDropEntry)
{
    LocalAnalysisResult analysis;
    analysis.bars = 24;
    analysis.usedFallback = true;
    const auto sections = makeDurationStructure(24);
    // Describes bar 8, which lies in the third section of the 24-bar structure.
    const auto bar = describeBar(sections[2], sections, analysis, 8, nullptr);

    EXPECT_TRUE(isPeakBar(bar));
    EXPECT_EQ(sparseBarWeight(bar), 0.0f);
    const auto d = scoreBarDecision(bar, true, false);
    EXPECT_EQ(d.barIndex, 8);
    EXPECT_NEAR(d.sectionIntensity, 0.80f, tolerance);
    EXPECT_NEAR(d.transitionPressure, 0.3612f, tolerance);
    EXPECT_NEAR(d.grooveStability, 0.9664f, tolerance);
    EXPECT_NEAR(d.restraint, 0.58f, tolerance);
    EXPECT_NEAR(d.fillChance, 0.2317f, tolerance);
    EXPECT_NEAR(d.crashChance, 0.9148f, tolerance);
    EXPECT_NEAR(d.targetActivity, 0.9592f, tolerance);
    EXPECT_NEAR(d.measuredEnergy, 0.92f, tolerance);
    // activityDelta is targetActivity minus measuredEnergy: 0.9592 − 0.92 = 0.0392.
    EXPECT_NEAR(d.activityDelta, 0.0392f, tolerance);
    EXPECT_NEAR(d.decisionConfidence, 0.4634f, tolerance);

    // Both flags cost 0.28 of decision confidence on the same bar.
    const auto clean = scoreBarDecision(bar, false, false);
    const auto flagged = scoreBarDecision(bar, true, true);
    EXPECT_NEAR(clean.decisionConfidence - flagged.decisionConfidence, 0.28f, tolerance);
    EXPECT_EQ(clean.restraint, flagged.restraint);
}

// Labels are trimmed and matched in any case, and positions above 1 clamp to 1. Unknown labels
// such as chorus or an empty one give 0.5. A NaN position gives 0 rather than the intro's starting
// 0.28.
TEST(BarDecisionScores, SectionKindEnergy)
{
    struct Case
    {
        const char* label;
        float position, expected;
    };
    const Case cases[] = {
        {"intro", 0.0f, 0.28f},
        {"intro", 1.0f, 0.46f},
        {" Build ", 0.5f, 0.63f},
        {"build", 1.0f, 0.78f},
        {"drop", 0.3f, 0.82f},
        {"break", 0.9f, 0.22f},
        {"outro", 1.0f, 0.26f},
        {"verse_variant", 0.2f, 0.58f},
        {"verse", 0.7f, 0.5f},
        {"chorus", 0.0f, 0.5f},
        {"", 0.0f, 0.5f},
        {"build", 5.0f, 1.0f},
        {"intro", std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(sectionKindEnergy(c.label, c.position), c.expected, tolerance)
            << c.label << " at " << c.position;
}

TEST(BarDecisionScores, PeakBars)
{
    auto entry = grooveBar();
    entry.positionInSection = 0.0f;
    entry.transitionStrength = 0.3f;
    EXPECT_TRUE(isPeakBar(entry));

    // Each variant breaks one condition of the entry bar: position 0.02, the intro label, mean
    // confidence 0.49, transition strength 0.2 or low band 0.2. A section energy of 0.7 makes up
    // for the weak transition.
    auto later = entry;
    later.positionInSection = 0.02f;
    auto intro = entry;
    intro.label = "intro";
    auto doubted = withConfidence(entry, 0.49f);
    auto weak = entry;
    weak.transitionStrength = 0.2f; // and a section energy below 0.65
    auto quietLow = entry;
    quietLow.lowBand = 0.2f;
    for (const auto& bar : {later, intro, doubted, weak, quietLow})
        EXPECT_FALSE(isPeakBar(bar));

    auto strongSection = weak;
    strongSection.sectionEnergy = 0.7f;
    EXPECT_TRUE(isPeakBar(strongSection));

    // A one-bar section's bar sits at position 1 and is never a peak.
    auto oneBar = entry;
    // Position 1 is not a peak and scores a lower crashChance than the entry at 0.
    oneBar.positionInSection = 1.0f;
    EXPECT_FALSE(isPeakBar(oneBar));
    const auto d = scoreBarDecision(oneBar, false, false);
    const auto start = scoreBarDecision(entry, false, false);
    EXPECT_LT(d.crashChance, start.crashChance);

    // With both flags a bar without features has a mean confidence of 0.449.
    EXPECT_FALSE(isPeakBar(withConfidence(entry, 0.449f)));
}

TEST(BarDecisionScores, MeanConfidenceAveragesTheValuesAsTheyStand)
{
    // 1.5 and three times 0.25 average to 0.5625: a peak, though 1.5 alone is out of range.
    auto entry = grooveBar();
    entry.positionInSection = 0.0f;
    entry.transitionStrength = 0.3f;
    entry.confidence = 1.5f;
    entry.sectionConfidence = entry.gridConfidence = entry.detailConfidence = 0.25f;
    EXPECT_TRUE(isPeakBar(entry));

    // -1 and three times 1 average to 0.5, below the 0.55 that adds restraint, as 0.5 does.
    auto negative = grooveBar();
    negative.confidence = -1.0f;
    negative.sectionConfidence = negative.gridConfidence = negative.detailConfidence = 1.0f;
    EXPECT_EQ(scoreBarDecision(negative, false, false).restraint,
              scoreBarDecision(withConfidence(grooveBar(), 0.5f), false, false).restraint);

    // Apart from the NaN, this bar meets every peak condition of the entry bar above.
    auto unknown = grooveBar();
    unknown.gridConfidence = std::numeric_limits<float>::quiet_NaN();
    unknown.positionInSection = 0.0f;
    unknown.transitionStrength = 0.3f;
    EXPECT_FALSE(isPeakBar(unknown)); // a mean that is not a number counts as 0
}

TEST(BarDecisionScores, SparseWeights)
{
    // A quiet break weighs 1 and gets restraint of at least 0.72, and a faint intro weighs 0.72. A
    // nearly silent groove bar in a 0.1-energy section weighs 1 at mean confidence 0.6 but 0 at
    // 0.45, and the plain groove bar weighs 0.
    auto quietBreak = withConfidence(grooveBar(), 0.6f);
    quietBreak.label = "break";
    quietBreak.energy = 0.05f;
    quietBreak.lowBand = 0.05f;
    EXPECT_EQ(sparseBarWeight(quietBreak), 1.0f);
    const auto d = scoreBarDecision(quietBreak, false, false);
    EXPECT_GE(d.restraint, 0.72f);

    auto faintIntro = withConfidence(grooveBar(), 0.6f);
    faintIntro.label = "intro";
    faintIntro.sectionEnergy = 0.4f;
    faintIntro.energy = 0.15f;
    faintIntro.lowBand = 0.1f;
    EXPECT_EQ(sparseBarWeight(faintIntro), 0.72f);

    auto silent = withConfidence(grooveBar(), 0.6f);
    silent.sectionEnergy = 0.1f;
    silent.energy = silent.lowBand = silent.motion = silent.density = silent.brightness = 0.0f;
    EXPECT_EQ(sparseBarWeight(silent), 1.0f);
    EXPECT_EQ(sparseBarWeight(withConfidence(silent, 0.45f)), 0.0f);
    EXPECT_EQ(sparseBarWeight(grooveBar()), 0.0f);

    // The sparse kinds are matched as the labels stand, unlike the peak and kind rules.
    auto upperBreak = quietBreak;
    upperBreak.label = "Break";
    auto spacedIntro = faintIntro;
    spacedIntro.label = " intro";
    EXPECT_EQ(sparseBarWeight(upperBreak), 0.0f);
    EXPECT_EQ(sparseBarWeight(spacedIntro), 0.0f);

    // The sparse weight takes 0.62 of the target activity.
    auto loudBreak = quietBreak;
    loudBreak.energy = 0.5f;
    loudBreak.lowBand = 0.5f;
    EXPECT_EQ(sparseBarWeight(loudBreak), 0.0f);
    // The sparse quiet break aims lower than the same break played loud, whose weight is 0.
    EXPECT_LT(d.targetActivity, scoreBarDecision(loudBreak, false, false).targetActivity);
}

TEST(BarDecisionScores, PhraseAndEdgeShares)
{
    // A section's first bar gets the 0.42 start share; past the phrase start it loses 0.18.
    auto bar = grooveBar();
    bar.positionInSection = 0.0f;
    const auto early = scoreBarDecision(bar, false, false);
    EXPECT_GT(early.crashChance, 0.3f);
    bar.phrasePosition = 1.0f / 3.0f;
    const auto second = scoreBarDecision(bar, false, false);
    EXPECT_NEAR(early.crashChance - second.crashChance, 0.18f, tolerance);

    // At its phrase end with one bar left, the bar gains 0.18 + 0.12 = 0.30 transition pressure
    // and more than 0.5 fill chance over the section's first bar.
    bar.phrasePosition = 1.0f;
    bar.barsToSectionEnd = 1;
    const auto end = scoreBarDecision(bar, false, false);
    EXPECT_NEAR(end.transitionPressure - early.transitionPressure, 0.18f + 0.12f, tolerance);
    EXPECT_GT(end.fillChance, early.fillChance + 0.5f);

    // clampSigned clamps to −1..1 and turns NaN and infinity into 0.
    EXPECT_EQ(clampSigned(0.3f - 0.8f), -0.5f);
    EXPECT_EQ(clampSigned(-3.0f), -1.0f);
    EXPECT_EQ(clampSigned(2.0f), 1.0f);
    EXPECT_EQ(clampSigned(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(clampSigned(std::numeric_limits<float>::infinity()), 0.0f);

    // scoreBarDecisions scores each bar in order with the same flags, so the second decision
    // equals end.
    const auto decisions = scoreBarDecisions({grooveBar(), bar}, false, false);
    ASSERT_EQ(decisions.size(), 2u);
    EXPECT_EQ(decisions[1].fillChance, end.fillChance);
}

} // namespace
} // namespace tambrelo
