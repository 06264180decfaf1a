#include "editor/views/MarqueeText.h"

#include "editor/look/Fonts.h"
#include "tests/editor/views/ViewImages.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

// A text 60 px too wide scrolls for 2000 ms; its cycle lasts 6000 ms.
TEST(MarqueeOffset, PausesScrollsHoldsAndReturns)
{
    struct Case
    {
        juce::int64 elapsedMs;
        float offset;
    };
    const Case cases[] = {
        {0, 0.0f},      {2499, 0.0f},  {2500, 0.0f},         {3500, 30.0f},
        {4499, 59.97f}, {4500, 60.0f}, {5499, 60.0f},        {5500, 0.0f},
        {5999, 0.0f},   {6000, 0.0f},  {6000 + 3500, 30.0f}, // next cycle
    };
    for (const auto& c : cases)
        EXPECT_NEAR(marqueeOffset(246.0f, 186, 10'000, 10'000 + c.elapsedMs), c.offset, 0.01f)
            << c.elapsedMs << " ms";
}

TEST(MarqueeOffset, FittingTextAndEarlyClockStayAtTheStart)
{
    EXPECT_EQ(marqueeOffset(186.0f, 186, 0, 3500), 0.0f); // exactly as wide as its area
    EXPECT_EQ(marqueeOffset(100.0f, 186, 0, 3500), 0.0f);
    EXPECT_EQ(marqueeOffset(246.0f, 186, 5000, 1000), 0.0f); // start after now
}

TEST(MarqueeOffset, ScrollTimeIsRoundedUpToWholeMilliseconds)
{
    // 0.5 px of overflow scrolls for ceil(16.67) = 17 ms, then holds for 1000 ms.
    EXPECT_NEAR(marqueeOffset(186.5f, 186, 0, 2500 + 8), 0.5f * 8.0f / 17.0f, 1e-4f);
    EXPECT_EQ(marqueeOffset(186.5f, 186, 0, 2500 + 17), 0.5f);
    EXPECT_EQ(marqueeOffset(186.5f, 186, 0, 2500 + 17 + 1000), 0.0f);
}

// First and last lit column of an image row band, or -1.
std::pair<int, int> litColumns(const juce::Image& image)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt(x, y).getBrightness() > 0.3f)
            {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST(DrawMarqueeText, WideTextScrollsInsideItsClip)
{
    const juce::String text = "CAPTURE WAS TOO SHORT. PLAY A LITTLE LONGER, THEN SCAN AGAIN.";
    const juce::Rectangle<int> area(20, 0, 186, 20);
    const auto font = monoFont(13.2f);
    const float width = marqueeTextWidth(font, text);
    ASSERT_GT(width, 186.0f);
    const auto scrollMs = static_cast<juce::int64>(std::ceil((width - 186.0f) / 30.0f * 1000.0f));

    auto drawAt = [&](juce::int64 elapsedMs)
    {
        juce::Image image(juce::Image::ARGB, 226, 20, true);
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        g.setColour(juce::Colours::white);
        g.setFont(font);
        drawMarqueeText(g, text, area, juce::Justification::centred, 0, elapsedMs);
        return image;
    };

    const auto atStart = drawAt(1000);
    const auto atEnd = drawAt(2500 + scrollMs + 500);
    test::saveArtefact(atStart, "marquee-start");
    test::saveArtefact(atEnd, "marquee-end");

    const auto [startFirst, startLast] = litColumns(atStart);
    const auto [endFirst, endLast] = litColumns(atEnd);
    // Left-aligned at the start whatever the justification; end in view while holding.
    EXPECT_LE(startFirst, area.getX() + 3);
    EXPECT_GE(endLast, area.getRight() - 12);
    EXPECT_LE(endLast, area.getRight() - 1);
    EXPECT_GE(endFirst, area.getX());
    EXPECT_GE(startFirst, area.getX());
    EXPECT_LE(startLast, area.getRight() - 1);
    EXPECT_EQ(litColumns(drawAt(2500 + scrollMs + 1000 + 100)), litColumns(atStart));
}

TEST(DrawMarqueeText, FittingTextUsesTheJustification)
{
    juce::Image image(juce::Image::ARGB, 200, 20, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    g.setColour(juce::Colours::white);
    g.setFont(monoFont(13.2f));
    drawMarqueeText(g, "READY", {0, 0, 200, 20}, juce::Justification::centredRight, 0, 3000);
    EXPECT_GT(litColumns(image).first, 100);

    juce::Image untouched(juce::Image::ARGB, 50, 20, true);
    juce::Graphics g2(untouched);
    g2.setColour(juce::Colours::white);
    drawMarqueeText(g2, "", {0, 0, 50, 20}, juce::Justification::left, 0, 0);
    drawMarqueeText(g2, "TEXT", {0, 0, 0, 20}, juce::Justification::left, 0, 0);
    drawMarqueeText(g2, "TEXT", {0, 0, 50, 0}, juce::Justification::left, 0, 0);
    EXPECT_EQ(litColumns(untouched).first, -1);
}

} // namespace
} // namespace tambrelo
