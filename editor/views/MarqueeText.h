#pragma once

#include <juce_graphics/juce_graphics.h>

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

// Draws one line of text in area with the graphics' current font; a line wider than the area
// scrolls back and forth (marqueeOffset) and is clipped to the area.
void drawMarqueeText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                     juce::Justification justification, juce::int64 startMs, juce::int64 nowMs);

} // namespace tambrelo
