#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tambrelo
{

// Width of a text as one line in the given font, white space included.
float marqueeTextWidth(const juce::Font& font, const juce::String& text);

// Horizontal scroll offset (pixels to the left) of a line textWidth wide in a space areaWidth
// wide, startMs..nowMs into its cycle: a pause, a scroll at 30 px/s, a hold at the end, a rest
// back at the start. 0 when the text fits.
float marqueeOffset(float textWidth, int areaWidth, juce::int64 startMs, juce::int64 nowMs);

// The whole pixels by which drawMarqueeText moves the line to the left at nowMs; a view
// compares it between ticks to tell whether the line needs painting again.
int marqueeShift(float textWidth, int areaWidth, juce::int64 startMs, juce::int64 nowMs);

// One line of text laid out once in a font, for a view that draws it on every tick: drawing it
// costs what the glyphs inside the clip cost, however long the text is.
class MarqueeLine
{
public:
    MarqueeLine() = default;
    MarqueeLine(const juce::Font& font, const juce::String& text);

    const juce::Font& getFont() const noexcept { return font; }
    const juce::String& getText() const noexcept { return text; }
    // As marqueeTextWidth measures it.
    float getWidth() const noexcept { return width; }

    // Draws the line left-aligned and vertically centred in box, with the pixels that
    // Graphics::drawText gives for a box the whole line fits in; only the glyphs that can reach
    // into the graphics' clip are drawn.
    void drawLeftAligned(juce::Graphics& g, juce::Rectangle<int> box) const;

private:
    juce::Font font;
    juce::String text;
    juce::GlyphArrangement glyphs;
    juce::Rectangle<float> bounds; // of all glyphs, white space included
    float width = 0.0f;
    // For finding the glyphs near a clip whatever their order: the furthest right edge of the
    // glyphs up to each one, and the nearest left edge of the glyphs from each one on.
    std::vector<float> rightmostSoFar;
    std::vector<float> leftmostFromHere;
};

// Draws one line of text in its font in area; a line wider than the area scrolls back and forth
// (marqueeOffset) and is clipped to the area.
void drawMarqueeText(juce::Graphics& g, const MarqueeLine& line, juce::Rectangle<int> area,
                     juce::Justification justification, juce::int64 startMs, juce::int64 nowMs);

// The same for a text laid out now in the graphics' current font.
void drawMarqueeText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                     juce::Justification justification, juce::int64 startMs, juce::int64 nowMs);

} // namespace tambrelo
