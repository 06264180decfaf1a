/*
 * Pins the shared strings and checks recTimeText, timeText and confidenceText on edge inputs. It
 * covers truncation against rounding, negatives and NaN becoming zero, minutes growing past two
 * digits, and whitespace, case and partial words in confidence reports.
 */
#include "editor/look/SharedTexts.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

TEST(SharedTexts, StatusTexts)
{
    EXPECT_EQ(waitingForAudioText, "WAITING FOR AUDIO");
    // Length 10: the nine letters of "ANALYZING" plus one final character.
    EXPECT_EQ(analyzingText.length(), 10);
    EXPECT_EQ(analyzingText.getLastCharacter(), static_cast<juce::juce_wchar>(0x2026));
    EXPECT_TRUE(analyzingText.startsWith("ANALYZING"));
    EXPECT_EQ(defaultHintText, "TIP: SCAN A SECTION WITH A BUILD OR DROP FOR BEST RESULTS");
    // The property identifiers are named exactly after the constants.
    EXPECT_EQ(knobLowText.toString(), "knobLowText");
    EXPECT_EQ(knobHighText.toString(), "knobHighText");
}

TEST(SharedTexts, RecTimeTruncatesAndPadsBothFields)
{
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        {0.0, "REC 00:00"},
        {65.9, "REC 01:05"},
        {59.999, "REC 00:59"},
        {-3.0, "REC 00:00"},
        {300.0, "REC 05:00"},
        {6000.0, "REC 100:00"},
        {std::numeric_limits<double>::quiet_NaN(), "REC 00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recTimeText(c.seconds), c.text) << c.seconds;
}

TEST(SharedTexts, TimeRoundsHalvesAwayAndLeavesMinutesUnpadded)
{
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        {300.0, "5:00"}, {7.5, "0:08"}, {59.5, "1:00"},   {0.49, "0:00"},
        {-7.5, "0:00"},  {2.5, "0:03"}, {754.0, "12:34"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeText(c.seconds), c.text) << c.seconds;
}

TEST(SharedTexts, Version)
{
    EXPECT_EQ(versionText(), "Version 2.1.0");
}

TEST(SharedTexts, ConfidenceWords)
{
    const struct
    {
        const char* report;
        const char* word;
    } cases[] = {
        {"Medium", "medium"}, {"  HIGH \t", "medium/high"},   {"", "low"},
        {"low", "low"},       {"medium/high", "medium/high"}, {"high-medium", "medium/high"},
        {"mediumish", "low"}, {"very high", "low"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(confidenceText(c.report), c.word) << "'" << c.report << "'";
}

} // namespace
} // namespace tambrelo
