/*
 * Checks the rules that turn a capture state number into the scan button's caption and enabling,
 * the choosers' enabling, the status line and the record LED, and that turn a level into lit meter
 * segments.
 */
#include "editor/window/RefreshRules.h"

#include "editor/look/SharedTexts.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

TEST(RefreshRules, EachCaptureStateSetsCaptionEnablesStatusAndLed)
{
    struct Row
    {
        int state;
        juce::String caption;
        bool scanEnabled;
        bool choosersEnabled;
        juce::String status; // with 65.9 s captured
        bool led;
    };
    // States 6 and 7, like unknown ones, read as idle; states 3 to 5 all show analyzingText with
    // everything disabled.
    const Row rows[] = {
        {0, "SCAN AUDIO", true, true, "", false},
        {1, "CANCEL SCAN", true, false, waitingForAudioText, false},
        {2, "STOP CAPTURE", true, false, "REC 01:05", true},
        {3, analyzingText, false, false, "", false},
        {4, analyzingText, false, false, "", false},
        {5, analyzingText, false, false, "", false},
        {6, "SCAN AUDIO", true, true, "", false},
        {7, "SCAN AUDIO", true, true, "", false},
        {42, "SCAN AUDIO", true, true, "", false}, // an unknown value reads as idle
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.state);
        EXPECT_EQ(scanCaptionForState(row.state), row.caption);
        EXPECT_EQ(scanEnabledInState(row.state), row.scanEnabled);
        EXPECT_EQ(choosersEnabledInState(row.state), row.choosersEnabled);
        // 65.9 s shows as REC 01:05: whole seconds only, one minute and five.
        EXPECT_EQ(statusLineForState(row.state, 65.9), row.status);
        EXPECT_EQ(recLedShownInState(row.state), row.led);
    }
}

TEST(RefreshRules, MeterLightsOneSegmentPerSevenAndAHalfDecibels)
{
    // The counts fit eight 7.5 dB steps down from 0 dB, a partial step lit: 0.1 is -20 dB, 5.33
    // steps above -60, so 6.
    const std::pair<float, int> cases[] = {
        {1.0f, 8},  {0.5f, 8}, {0.01f, 3},   {0.0005f, 0}, {0.0f, 0},
        {-1.0f, 0}, {4.0f, 8}, {0.0011f, 1}, {0.1f, 6},
    };
    for (const auto& [level, segments] : cases)
        EXPECT_EQ(meterSegmentsForLevel(level), segments) << level;
}

} // namespace
} // namespace tambrelo
