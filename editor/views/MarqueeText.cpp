#include "editor/views/MarqueeText.h"

#include "engine/model/Numeric.h"

#include <algorithm>
#include <cmath>

namespace tambrelo
{

namespace
{
constexpr double marqueePixelsPerSecond = 30.0;
constexpr juce::int64 marqueeStartPauseMs = 2500;
constexpr juce::int64 marqueeEndHoldMs = 1000;
constexpr juce::int64 marqueeCycleExtraMs = 4000; // start pause + end hold + rest at the start
constexpr int marqueeTrailingRoom = 8;
} // namespace

float marqueeTextWidth(const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText(font, text, 0.0f, 0.0f, 1.0e10f, false);
    return glyphs.getBoundingBox(0, -1, true).getWidth();
}

float marqueeOffset(float textWidth, int areaWidth, juce::int64 startMs, juce::int64 nowMs)
{
    if (textWidth <= static_cast<float>(areaWidth))
        return 0.0f;

    const float overflow = textWidth - static_cast<float>(areaWidth);
    const auto scrollMs = static_cast<juce::int64>(
        std::ceil(static_cast<double>(overflow) / marqueePixelsPerSecond * 1000.0));
    const juce::int64 cycleMs = scrollMs + marqueeCycleExtraMs;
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
    return roundHalfAway(marqueeOffset(textWidth, areaWidth, startMs, nowMs));
}

void drawMarqueeText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                     juce::Justification justification, juce::int64 startMs, juce::int64 nowMs)
{
    if (text.isEmpty() || area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    const float textWidth = marqueeTextWidth(g.getCurrentFont(), text);
    if (textWidth <= static_cast<float>(area.getWidth()))
    {
        g.drawText(text, area, justification, true);
        return;
    }

    const juce::Rectangle<int> line(
        area.getX() - marqueeShift(textWidth, area.getWidth(), startMs, nowMs), area.getY(),
        static_cast<int>(std::ceil(textWidth)) + marqueeTrailingRoom, area.getHeight());

    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(area);
    g.drawText(text, line, juce::Justification::centredLeft, false);
}

} // namespace tambrelo
