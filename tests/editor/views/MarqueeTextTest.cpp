/*
 * Tests marquee text. marqueeOffset gives how far an overflowing line has scrolled at a given
 * time. drawMarqueeText draws a string, or a prepared MarqueeLine, at that offset clipped to its
 * area. A MarqueeLine must match the framework drawing the whole text while drawing only glyphs
 * near the clip. The cycle seen here is a 2500 ms pause, a scroll at 30 px per second rounded up
 * to whole milliseconds, a 1000 ms hold at the end and a 500 ms rest back at the start.
 */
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
    // The cycle traced: a 2500 ms pause, then 60 px over 2000 ms, so 3500 ms is 30 px and 4499 ms
    // is 59.97 px. The line holds at 60 until 5500 and stays at 0 until the cycle restarts at
    // 6000; times are added to a start of 10,000.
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
    // Text no wider than its area never scrolls, and a clock before the start time is treated as
    // the start.
    EXPECT_EQ(marqueeOffset(186.0f, 186, 0, 3500), 0.0f); // exactly as wide as its area
    EXPECT_EQ(marqueeOffset(100.0f, 186, 0, 3500), 0.0f);
    EXPECT_EQ(marqueeOffset(246.0f, 186, 5000, 1000), 0.0f); // start after now
}

TEST(MarqueeOffset, ScrollTimeIsRoundedUpToWholeMilliseconds)
{
    // 0.5 px of overflow scrolls for ceil(16.67) = 17 ms, then holds for 1000 ms.
    EXPECT_NEAR(marqueeOffset(186.5f, 186, 0, 2500 + 8), 0.5f * 8.0f / 17.0f, 1e-4f);
    // At the end of the 17 ms scroll the offset is exactly the overflow, and the hold ends at 2500
    // + 17 + 1000.
    EXPECT_EQ(marqueeOffset(186.5f, 186, 0, 2500 + 17), 0.5f);
    EXPECT_EQ(marqueeOffset(186.5f, 186, 0, 2500 + 17 + 1000), 0.0f);
}

// First and last lit column of an image row band, or -1.
std::pair<int, int> litColumns(const juce::Image& image)
{
    int first = -1;
    int last = -1;
    // Columns are scanned left to right and each stops at its first bright pixel, so first and
    // last are the outermost columns with brightness above 0.3.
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
    // Repeats the scroll time at 30 px per second, rounded up as the offset is, so the test can
    // pick times inside the hold.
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
    // 2500 + scrollMs + 500 lands halfway through the 1000 ms hold, when the line's end is in
    // view.
    const auto atEnd = drawAt(2500 + scrollMs + 500);
    test::saveArtefact(atStart, "marquee-start");
    test::saveArtefact(atEnd, "marquee-end");

    const auto [startFirst, startLast] = litColumns(atStart);
    const auto [endFirst, endLast] = litColumns(atEnd);
    // Left-aligned at the start whatever the justification; end in view while holding.
    EXPECT_LE(startFirst, area.getX() + 3);
    // The end of the text must come within 12 px of the area's right edge without crossing it.
    EXPECT_GE(endLast, area.getRight() - 12);
    EXPECT_LE(endLast, area.getRight() - 1);
    EXPECT_GE(endFirst, area.getX());
    EXPECT_GE(startFirst, area.getX());
    EXPECT_LE(startLast, area.getRight() - 1);
    // 100 ms after the hold ends, the line is back at its start and lights the same columns.
    EXPECT_EQ(litColumns(drawAt(2500 + scrollMs + 1000 + 100)), litColumns(atStart));
}

TEST(DrawMarqueeText, FittingTextUsesTheJustification)
{
    juce::Image image(juce::Image::ARGB, 200, 20, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    g.setColour(juce::Colours::white);
    g.setFont(monoFont(13.2f));
    // Fitting text follows the justification, so centredRight puts READY in the right half of the
    // 200 px area.
    drawMarqueeText(g, "READY", {0, 0, 200, 20}, juce::Justification::centredRight, 0, 3000);
    EXPECT_GT(litColumns(image).first, 100);

    juce::Image untouched(juce::Image::ARGB, 50, 20, true);
    juce::Graphics g2(untouched);
    g2.setColour(juce::Colours::white);
    // An empty text, a zero-width area or a zero-height area draws nothing.
    drawMarqueeText(g2, "", {0, 0, 50, 20}, juce::Justification::left, 0, 0);
    drawMarqueeText(g2, "TEXT", {0, 0, 0, 20}, juce::Justification::left, 0, 0);
    drawMarqueeText(g2, "TEXT", {0, 0, 50, 0}, juce::Justification::left, 0, 0);
    EXPECT_EQ(litColumns(untouched).first, -1);
}

// The framework drawing the whole text, clipped to the area, at the marquee's offset: what the
// laid-out line must look like.
void drawWholeText(juce::Graphics& g, const juce::Font& font, const juce::String& text,
                   juce::Rectangle<int> area, juce::Justification justification, juce::int64 nowMs)
{
    g.setFont(font);
    const float width = marqueeTextWidth(font, text);
    // Fitting text is drawn justified in the area. Otherwise the whole text is drawn left-aligned
    // from the area's x minus the marquee shift, with ellipses off, in a box 8 px wider than its
    // rounded-up width.
    if (width <= static_cast<float>(area.getWidth()))
    {
        g.drawText(text, area, justification, true);
        return;
    }
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(area);
    g.drawText(text,
               juce::Rectangle<int>{area.getX() - marqueeShift(width, area.getWidth(), 0, nowMs),
                                    area.getY(), static_cast<int>(std::ceil(width)) + 8,
                                    area.getHeight()},
               juce::Justification::centredLeft, false);
}

TEST(MarqueeLine, DrawsThePixelsOfTheWholeTextDrawnByTheFramework)
{
    // A hundred repeats make the report line thousands of characters long, far wider than the 290
    // px area.
    juce::String reportLine = "Intro";
    for (int i = 0; i < 100; ++i)
        reportLine << " -> Build -> Drop -> Break";
    struct Case
    {
        const char* name;
        juce::Font font;
        juce::String text;
        juce::Justification justification;
    };
    // The last case mixes leading and repeated spaces, a tab and non-ASCII glyphs, which the
    // laid-out line must place as the framework does.
    const Case cases[] = {
        {"fits", monoFont(13.2f), "READY", juce::Justification::centredRight},
        {"status", monoFont(13.2f), "CAPTURE WAS TOO SHORT. PLAY A LITTLE LONGER, THEN SCAN AGAIN.",
         juce::Justification::centredLeft},
        {"report", boldUiFont(10.2f), reportLine.toUpperCase(), juce::Justification::centredLeft},
        {"spaces and symbols", boldUiFont(10.2f),
         juce::String::repeatedString(juce::String::fromUTF8("  \u2026 VERSE \xce\xa9 DROP\t|  "),
                                      12),
         juce::Justification::centred},
    };
    const juce::Rectangle<int> area(144, 3, 290, 14);
    // Whole frames, and partial repaints of a few columns (one across the area's left edge).
    const juce::Rectangle<int> clips[] = {{0, 0, 446, 20}, {140, 0, 9, 20}, {301, 2, 23, 12}};

    for (const auto& c : cases)
    {
        const MarqueeLine line(c.font, c.text);
        // The times tested are before scrolling, about a third and about two thirds of the way
        // through the scroll, and during the hold.
        const auto scrollMs = static_cast<juce::int64>(
            std::ceil(std::max(line.getWidth() - 290.0f, 0.0f) / 30.0f * 1000.0f));
        for (const juce::int64 nowMs : {juce::int64(1000), 2500 + scrollMs / 3,
                                        2500 + scrollMs * 2 / 3 + 7, 2500 + scrollMs + 500})
            for (const auto& clip : clips)
            {
                const auto draw = [&](auto&& drawLine)
                {
                    juce::Image image(juce::Image::ARGB, 446, 20, true);
                    juce::Graphics g(image);
                    g.fillAll(juce::Colours::black);
                    g.reduceClipRegion(clip);
                    g.setColour(juce::Colours::white);
                    drawLine(g);
                    return image;
                };
                const auto laidOut =
                    draw([&](juce::Graphics& g)
                         { drawMarqueeText(g, line, area, c.justification, 0, nowMs); });
                const auto whole =
                    draw([&](juce::Graphics& g)
                         { drawWholeText(g, c.font, c.text, area, c.justification, nowMs); });
                // The two drawings must match over the whole image for every text, time and clip.
                EXPECT_TRUE(test::sameImages(laidOut, whole, laidOut.getBounds()))
                    << c.name << " at " << nowMs << " ms in " << clip.toString();
            }
    }
}

// Lines of 40, 4,000 and 40,000 repeats are drawn at 0 s and at 9 s. Each must draw at most four
// glyphs more than the 40-repeat line drew, and always more than 30, as counted by the renderer.
// So the glyphs drawn do not grow with the text's length.
TEST(MarqueeLine, DrawsOnlyTheGlyphsNearItsClip)
{
    const juce::Rectangle<int> area(144, 0, 290, 17);
    int drawnForShortest = 0;
    for (const int words : {40, 4'000, 40'000})
    {
        const MarqueeLine line(boldUiFont(10.2f),
                               juce::String::repeatedString("BUILD -> DROP -> ", words));
        for (const juce::int64 nowMs : {juce::int64(0), juce::int64(9'000)})
        {
            juce::Image image(juce::Image::ARGB, 446, 17, true);
            test::GlyphCountingRenderer renderer(image);
            juce::Graphics g(renderer);
            drawMarqueeText(g, line, area, juce::Justification::centredLeft, 0, nowMs);
            if (words == 40)
                drawnForShortest = std::max(drawnForShortest, renderer.glyphs);
            else
                EXPECT_LE(renderer.glyphs, drawnForShortest + 4) << words << " words at " << nowMs;
            EXPECT_GT(renderer.glyphs, 30);
        }
    }
}

} // namespace
} // namespace tambrelo
