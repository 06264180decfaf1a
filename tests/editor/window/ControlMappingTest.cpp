/*
 * Checks the editor's control tables. Feel ids, style ids and captions map both ways, with
 * fallbacks for unknown input. Fill-style box ids map to table rows. Knob values 0..10 map to a
 * centred -10..+10 text and back. The signed display format and the one-line behaviour summary are
 * covered too.
 */
#include "editor/window/ControlMapping.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

TEST(ControlMapping, FeelIdsStyleIdsAndCaptionsMapBothWays)
{
    struct Case
    {
        int id;
        const char* style;
        const char* caption;
    };
    // Six feels. Box id 2 with edm is also where every unknown id or style falls back.
    const Case cases[] = {{1, "pop", "CLEAN POP"},        {2, "edm", "HOUSE FLOW"},
                          {3, "house", "CLUB DRIVE"},     {4, "trap", "TRAP BOUNCE"},
                          {5, "acoustic", "ORGANIC KIT"}, {6, "synthpop", "SYNTHPOP"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(styleIdForFeelId(c.id), c.style);
        EXPECT_EQ(feelIdForStyle(c.style), c.id);
        EXPECT_EQ(feelCaptionForId(c.id), c.caption);
        EXPECT_EQ(feelCaptionForStyle(c.style), c.caption);
    }

    // Unknown ids send "edm"; unknown styles show HOUSE FLOW. Case is ignored, blanks are not.
    EXPECT_EQ(styleIdForFeelId(0), "edm");
    EXPECT_EQ(styleIdForFeelId(7), "edm");
    EXPECT_EQ(feelIdForStyle("TRAP"), 4);
    // A leading blank makes the style unknown, so it falls back to 2 instead of matching trap's 4.
    EXPECT_EQ(feelIdForStyle(" trap"), 2);
    EXPECT_EQ(feelIdForStyle(""), 2);
    EXPECT_EQ(feelCaptionForStyle("reggae"), "HOUSE FLOW");
}

TEST(ControlMapping, FillStyleBoxIdsFollowTheTableRows)
{
    // Box ids 1..5 map to rows 0..4. Anything outside, 0 or 6, maps to row 0.
    EXPECT_EQ(fillStyleRow(1), 0);
    EXPECT_EQ(fillStyleRow(5), 4);
    EXPECT_EQ(fillStyleRow(0), 0);
    EXPECT_EQ(fillStyleRow(6), 0);

    // This is the inverse: rows 0..4 give ids 1..5, and other rows, negative ones too, give id 1.
    EXPECT_EQ(fillBoxIdForStyle(0), 1);
    EXPECT_EQ(fillBoxIdForStyle(3), 4);
    EXPECT_EQ(fillBoxIdForStyle(4), 5);
    EXPECT_EQ(fillBoxIdForStyle(7), 1);
    EXPECT_EQ(fillBoxIdForStyle(-1), 1);

    EXPECT_EQ(fillStyleCaption(2), "TOM FILL");
    EXPECT_EQ(fillStyleCaption(9), "ROLLS");
}

TEST(ControlMapping, KnobTextsShowTheCentredScaleWithOneDecimal)
{
    // Text is (value - 5) * 2 at one decimal. For example, 7.3 gives 2.3 * 2 = 4.6. The input 4.99
    // gives -0.02, which prints as 0.0. The input 12 is clamped to 10.0.
    EXPECT_EQ(knobTextFromValue(5.0), "0.0");
    EXPECT_EQ(knobTextFromValue(0.0), "-10.0");
    EXPECT_EQ(knobTextFromValue(10.0), "10.0");
    EXPECT_EQ(knobTextFromValue(7.3), "4.6");
    EXPECT_EQ(knobTextFromValue(4.99), "0.0"); // never "-0.0"
    EXPECT_EQ(knobTextFromValue(12.0), "10.0");

    // The inverse is text / 2 + 5. Here "-10" gives 0, the leading number of "+4 dB" gives 7, and
    // "40" gives 25, clamped to 10. Non-numeric or empty text gives the centre, 5.
    EXPECT_DOUBLE_EQ(knobValueFromText("4.6"), 7.3);
    EXPECT_DOUBLE_EQ(knobValueFromText("-10"), 0.0);
    EXPECT_DOUBLE_EQ(knobValueFromText("+4 dB"), 7.0);
    EXPECT_DOUBLE_EQ(knobValueFromText("40"), 10.0);
    EXPECT_DOUBLE_EQ(knobValueFromText("loud"), 5.0);
    EXPECT_DOUBLE_EQ(knobValueFromText(""), 5.0);
}

TEST(ControlMapping, DisplayValuesDropWholeDecimalsAndSignPositives)
{
    // Same centring as the knob text, without trailing .0, and with + on positives. For example,
    // 5.05 gives +0.1 and 4.9 gives -0.2. The input 5.01 gives 0.02, which rounds to "0".
    const std::pair<float, const char*> cases[] = {
        {5.0f, "0"},    {7.0f, "+4"},    {6.7f, "+3.4"}, {3.0f, "-4"},
        {4.99f, "0"},   {5.05f, "+0.1"}, {10.0f, "+10"}, {0.0f, "-10"},
        {14.0f, "+10"}, {4.9f, "-0.2"},  {5.01f, "0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatKnobDisplayValue(value), text) << value;
}

TEST(ControlMapping, BehaviourSummaryNamesEveryControlAndTheFillStyle)
{
    // Field order is break, build, drop, creativity, stability, fill frequency, then the
    // fill-style caption.
    EXPECT_EQ(behaviourSummaryText(DspControls{}),
              "SPACE 0 / RISE 0 / IMPACT 0 / MOVEMENT 0 / TIGHTNESS 0 / FILLS 0 / ROLLS");

    DspControls c;
    c.breakSensitivity = 7.0f;
    c.buildSensitivity = 6.7f;
    c.dropSensitivity = 0.0f;
    c.creativity = 10.0f;
    c.stability = 3.0f;
    c.fillFrequency = 5.05f;
    c.fillStyle = 3;
    EXPECT_EQ(behaviourSummaryText(c), "SPACE +4 / RISE +3.4 / IMPACT -10 / MOVEMENT +10 / "
                                       "TIGHTNESS -4 / FILLS +0.1 / SNARE BUILD");

    // Row 12 is out of range, so the caption falls back to ROLLS.
    c.fillStyle = 12;
    EXPECT_TRUE(behaviourSummaryText(c).endsWith(" / ROLLS"));
}

} // namespace
} // namespace tambrelo
