/*
 * Pins palette constants to exact ARGB values and checks spectrogramColour at its stops, outside
 * its range and on NaN. It also checks that red never falls across 101 evenly spaced samples, and
 * which colours and cursor styleAccentTextButton sets.
 */
#include "editor/look/Palette.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

TEST(Palette, BrandColoursAreReadFromTheirHexTexts)
{
    EXPECT_EQ(accentColour.getARGB(), 0xff06bec2u);
    EXPECT_EQ(knobPointerColour.getARGB(), 0xff32807fu);
    EXPECT_EQ(spectrogramHotColour.getARGB(), 0xfff4891eu);
    EXPECT_EQ(spectrogramBackgroundColour.getARGB(), 0xff0d1f20u);
}

TEST(Palette, SpectrogramRampHitsItsStopsAndClampsOutside)
{
    const struct
    {
        float value;
        juce::uint32 argb;
    } cases[] = {
        {-1.0f, 0xff291216u}, {0.0f, 0xff291216u},
        {0.35f, 0xff76324cu}, {1.0f, 0xfff4891eu},
        {2.0f, 0xfff4891eu},  {std::numeric_limits<float>::quiet_NaN(), 0xff291216u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spectrogramColour(c.value).getARGB(), c.argb) << "value " << c.value;
}

TEST(Palette, SpectrogramRampMovesMonotonicallyBetweenStops)
{
    // Red rises all the way from the cold to the hot end.
    int previousRed = -1;
    // Steps of 0.01 from 0 to 1 inclusive; equal neighbours pass, so only a drop fails.
    for (int i = 0; i <= 100; ++i)
    {
        const int red = spectrogramColour(static_cast<float>(i) / 100.0f).getRed();
        EXPECT_GE(red, previousRed) << "at " << i;
        previousRed = red;
    }
    // 0.175 is halfway to the middle stop at 0.35, so its red must lie strictly between the two
    // stops' reds.
    const auto halfway = spectrogramColour(0.175f);
    EXPECT_GT(halfway.getRed(), heatColdColour.getRed());
    EXPECT_LT(halfway.getRed(), heatMidColour.getRed());
}

TEST(Palette, AccentTextButtonColours)
{
    juce::TextButton button("?");
    styleAccentTextButton(button);
    EXPECT_EQ(button.findColour(juce::TextButton::buttonColourId).getARGB(), 0x00000000u);
    // The same RGB as accentColour, with alpha 0x1a.
    EXPECT_EQ(button.findColour(juce::TextButton::buttonOnColourId).getARGB(), 0x1a06bec2u);
    EXPECT_EQ(button.findColour(juce::TextButton::textColourOffId).getARGB(), 0xff06bec2u);
    EXPECT_EQ(button.findColour(juce::TextButton::textColourOnId).getARGB(), 0xff2fc8ccu);
    EXPECT_EQ(button.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
}

} // namespace
} // namespace tambrelo
