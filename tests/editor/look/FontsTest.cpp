/*
 * Checks the embedded Inter helpers: one shared typeface, plain and bold fonts of equal height,
 * bold painting visibly more ink, the mono font, and refusal of bytes that are not a font. inkOf
 * draws white text onto a transparent 400 x 60 image and measures the ink's horizontal extent and
 * its summed alpha.
 */
#include "editor/look/Fonts.h"

#include "tests/editor/look/BoldFace.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

// What a line of text leaves on a transparent image: its ink width and total coverage.
struct Ink
{
    int width = 0;
    int amount = 0;
};

Ink inkOf(const juce::Font& font, const juce::String& text)
{
    juce::Image image(juce::Image::ARGB, 400, 60, true);
    {
        // The Graphics lives in an inner scope so that drawing is finished before the pixels are
        // read.
        juce::Graphics g(image);
        g.setColour(juce::Colours::white);
        g.setFont(font);
        // Baseline at y = 40 leaves 20 rows for descenders; anything past x = 400 is clipped and
        // not measured.
        g.drawSingleLineText(text, 2, 40);
    }
    Ink ink;
    // left starts past the image and right before it, so no ink at all leaves right < left.
    int left = image.getWidth(), right = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const int alpha = image.getPixelAt(x, y).getAlpha(); alpha > 0)
            {
                ink.amount += alpha;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // E.g. ink in columns 2 to 101 gives width 100.
    ink.width = right < left ? 0 : right - left + 1;
    return ink;
}

TEST(Fonts, EmbeddedInterIsCreatedOnceAndShared)
{
    const auto first = interTypeface();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first.get(), interTypeface().get());
    EXPECT_EQ(first->getName(), "Inter");
    // The reported style depends on the platform, as embeddedFacesHaveFullNames records.
    EXPECT_EQ(first->getStyle(), test::embeddedFacesHaveFullNames ? "" : "Regular");
}

TEST(Fonts, BoldDiffersFromPlainOnlyInTheBoldFlag)
{
    const auto plain = uiFont(11.5f);
    const auto bold = boldUiFont(11.5f);
    EXPECT_FLOAT_EQ(plain.getHeight(), 11.5f);
    EXPECT_FLOAT_EQ(bold.getHeight(), 11.5f);
    EXPECT_EQ(plain.getTypefaceName(), "Inter");
    EXPECT_EQ(bold.getTypefaceName(), test::embeddedFacesHaveFullNames ? "Inter Bold" : "Inter");
    EXPECT_FALSE(test::drawsBold(plain));
    EXPECT_TRUE(test::drawsBold(bold));
}

TEST(Fonts, BoldRendersHeavierThanPlain)
{
    const juce::String text = "SCAN AUDIO";
    const int plainInk = inkOf(uiFont(20.0f), text).amount;
    ASSERT_GT(plainInk, 0);
    // Bold must exceed plain by more than a quarter in integer arithmetic: for plain 1000, bold
    // needs over 1250.
    EXPECT_GT(inkOf(boldUiFont(20.0f), text).amount, plainInk * 5 / 4);
}

TEST(Fonts, MonoFontAsksForConsolasBoldAndStillRenders)
{
    const auto mono = monoFont(12.0f);
    EXPECT_TRUE(mono.isBold());
    EXPECT_FLOAT_EQ(mono.getHeight(), 12.0f);
    // Every glyph of a monospaced face has the same advance.
    EXPECT_FLOAT_EQ(mono.getStringWidthFloat("iiii"), mono.getStringWidthFloat("MMMM"));
    EXPECT_GT(inkOf(mono, "REC 00:00").width, 0);
}

TEST(Fonts, RefusedFontBytesGiveNoTypeface)
{
    const char garbage[] = "this is not a font file at all, just text padding it out";
    EXPECT_EQ(createTypefaceFromFontData(garbage, sizeof(garbage)), nullptr);
    // A null pointer with size zero is refused as well.
    EXPECT_EQ(createTypefaceFromFontData(nullptr, 0), nullptr);
}

} // namespace
} // namespace tambrelo
