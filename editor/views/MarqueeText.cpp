/*
 * Measures a line of text, works out its back-and-forth scroll offset from a start time and the
 * current time, and draws it clipped to an area. MarqueeLine lays the glyphs out once and keeps
 * two running edge arrays, so drawing can find the glyphs near the clip by binary search.
 * drawMarqueeText draws a fitting line with plain drawText, and an overflowing line shifted left
 * by marqueeShift inside the area's clip. Callers keep startMs fixed between text changes and pass
 * their tick time as nowMs, so the offset depends only on those two times.
 */
#include "editor/views/MarqueeText.h"

#include "engine/model/Numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tambrelo
{

namespace
{
// Worked cycle for text 260 wide in 200: overflow 60 gives scrollMs 2000 and a cycle of 6000. From
// 0 to 2500 the offset is 0; from 2500 to 4500 it rises linearly (30 at 3500); from 4500 to 5500
// it holds at 60; from 5500 to 6000 it rests at 0.
constexpr double marqueePixelsPerSecond = 30.0;
constexpr juce::int64 marqueeStartPauseMs = 2500;
constexpr juce::int64 marqueeEndHoldMs = 1000;
constexpr juce::int64 marqueeCycleExtraMs = 4000; // start pause + end hold + rest at the start
constexpr int marqueeTrailingRoom = 8;

// How far a glyph's ink may reach beyond its advance, in font heights: a glyph further than
// this outside the clip is not drawn.
constexpr float glyphInkReach = 1.0f;
} // namespace

float marqueeTextWidth(const juce::Font& font, const juce::String& text)
{
    return MarqueeLine(font, text).getWidth();
}

float marqueeOffset(float textWidth, int areaWidth, juce::int64 startMs, juce::int64 nowMs)
{
    if (textWidth <= static_cast<float>(areaWidth))
        return 0.0f;

    const float overflow = textWidth - static_cast<float>(areaWidth);
    const auto scrollMs = static_cast<juce::int64>(
        std::ceil(static_cast<double>(overflow) / marqueePixelsPerSecond * 1000.0));
    const juce::int64 cycleMs = scrollMs + marqueeCycleExtraMs;
    // A now earlier than the start counts as elapsed 0, so the line shows its start.
    const juce::int64 e = std::max<juce::int64>(nowMs - startMs, 0) % cycleMs;

    if (e < marqueeStartPauseMs)
        return 0.0f;
    const juce::int64 intoScroll = e - marqueeStartPauseMs;
    if (intoScroll < scrollMs)
        return overflow * static_cast<float>(intoScroll) /
               static_cast<float>(std::max<juce::int64>(scrollMs, 1));
    if (intoScroll < scrollMs + marqueeEndHoldMs)
        return overflow;
    return 0.0f;
}

int marqueeShift(float textWidth, int areaWidth, juce::int64 startMs, juce::int64 nowMs)
{
    // The offset is rounded to a whole pixel, so callers can compare ticks by integer.
    return roundHalfAway(marqueeOffset(textWidth, areaWidth, startMs, nowMs));
}

MarqueeLine::MarqueeLine(const juce::Font& f, const juce::String& t) : font(f), text(t)
{
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    // The true argument includes white space, so trailing blanks count toward the width and can
    // make a line scroll.
    bounds = glyphs.getBoundingBox(0, -1, true);
    width = bounds.getWidth();

    // Both arrays are non-decreasing whatever the glyph order, which is what makes the binary
    // searches below valid.
    const auto count = static_cast<size_t>(glyphs.getNumGlyphs());
    rightmostSoFar.resize(count);
    leftmostFromHere.resize(count);
    const auto* glyph = glyphs.begin();
    float right = std::numeric_limits<float>::lowest();
    for (size_t i = 0; i < count; ++i)
        rightmostSoFar[i] = right = std::max(right, glyph[i].getRight());
    float left = std::numeric_limits<float>::max();
    for (size_t i = count; i-- > 0;)
        leftmostFromHere[i] = left = std::min(left, glyph[i].getLeft());
}

void MarqueeLine::drawLeftAligned(juce::Graphics& g, juce::Rectangle<int> box) const
{
    // Placed as the framework's justification places a left-aligned, vertically centred line.
    float deltaX = static_cast<float>(box.getX());
    float deltaY = static_cast<float>(box.getY());
    // Moves the bounds' left edge onto the box's left and centres the bounds' height in the box.
    deltaX -= bounds.getX();
    deltaY += (static_cast<float>(box.getHeight()) - bounds.getHeight()) * 0.5f - bounds.getY();

    const auto clip = g.getClipBounds().toFloat();
    const float reach = glyphInkReach * font.getHeight();
    // first is the first glyph whose running right edge reaches the clip's left less the ink
    // reach. end is the first glyph from which every left edge lies past the clip's right plus the
    // reach. Both are measured in layout coordinates.
    const auto first = std::lower_bound(rightmostSoFar.begin(), rightmostSoFar.end(),
                                        clip.getX() - reach - deltaX) -
                       rightmostSoFar.begin();
    const auto end = std::upper_bound(leftmostFromHere.begin(), leftmostFromHere.end(),
                                      clip.getRight() + reach - deltaX) -
                     leftmostFromHere.begin();
    if (first >= end)
        return;

    // The visible glyphs are copied and then moved, so the stored layout stays at its origin for
    // the next tick.
    juce::GlyphArrangement visible;
    for (auto i = first; i < end; ++i)
        visible.addGlyph(glyphs.begin()[i]);
    visible.moveRangeOfGlyphs(0, -1, deltaX, deltaY);
    visible.draw(g);
}

void drawMarqueeText(juce::Graphics& g, const MarqueeLine& line, juce::Rectangle<int> area,
                     juce::Justification justification, juce::int64 startMs, juce::int64 nowMs)
{
    // Empty text or an empty area draws nothing.
    if (line.getText().isEmpty() || area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    const float textWidth = line.getWidth();
    // Only a fitting line honours the justification; an overflowing one is always left-aligned.
    if (textWidth <= static_cast<float>(area.getWidth()))
    {
        // A line this short costs little; the framework keeps its layout for the next frame.
        juce::Graphics::ScopedSaveState saved(g);
        g.setFont(line.getFont());
        g.drawText(line.getText(), area, justification, true);
        return;
    }

    // For a shift of 30, the box starts 30 left of the area and is the text's width rounded up
    // plus 8 pixels of trailing room.
    const juce::Rectangle<int> box(
        area.getX() - marqueeShift(textWidth, area.getWidth(), startMs, nowMs), area.getY(),
        static_cast<int>(std::ceil(textWidth)) + marqueeTrailingRoom, area.getHeight());

    // The saved state restores the clip and font after the narrowed draw.
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(area);
    line.drawLeftAligned(g, box);
}

void drawMarqueeText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                     juce::Justification justification, juce::int64 startMs, juce::int64 nowMs)
{
    if (text.isEmpty() || area.getWidth() <= 0 || area.getHeight() <= 0)
        return;
    // Lays the text out on every call; a view drawing on every tick can keep a MarqueeLine
    // instead.
    drawMarqueeText(g, MarqueeLine(g.getCurrentFont(), text), area, justification, startMs, nowMs);
}

} // namespace tambrelo
