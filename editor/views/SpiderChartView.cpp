/*
 * Draws a radar chart of six control values, to be set through setValues and drawn from whatever
 * the controls last given hold. Every shape is built from the current size on each paint, so
 * nothing is cached and resizing needs no extra handling. axisPoint maps a value on one axis to a
 * point. makePolygon joins one point per axis, makeValuePath builds a uniform hexagon from it, and
 * paint stacks grid, spokes, neutral ring, value polygon, dots and labels in that order.
 */
#include "editor/views/SpiderChartView.h"

#include "editor/look/Fonts.h"
#include "editor/look/Palette.h"

#include <algorithm>
#include <cmath>

namespace tambrelo
{

namespace
{
constexpr float maxControlValue = 10.0f;
constexpr float neutralLevel = 5.0f;
constexpr float radiusOfSize = 0.3f;
constexpr float gridLevels[] = {2.5f, 5.0f, 7.5f, 10.0f};

constexpr juce::uint8 gridAlpha = 0x29;
constexpr float gridThickness = 0.9f;
constexpr float spokeThickness = 0.8f;
constexpr juce::uint8 neutralAlpha = 0x2e;
constexpr float neutralThickness = 1.4f;
constexpr juce::uint8 polygonFillAlpha = 0x26;
constexpr float polygonThickness = 2.0f;
constexpr float dotDiameter = 6.0f;
constexpr juce::uint8 labelAlpha = 0xd1;
constexpr float labelFontHeight = 10.2f;
constexpr float labelBoxWidth = 70.0f;
constexpr float labelBoxHeight = 16.0f;
} // namespace

SpiderChartView::SpiderChartView()
{
    // The chart only displays values, so clicks fall through to whatever lies beneath it or around
    // it.
    setInterceptsMouseClicks(false, false);
}

void SpiderChartView::setValues(const DspControls& newControls)
{
    controls = newControls;
    repaint();
}

const char* SpiderChartView::axisLabel(int k)
{
    static constexpr const char* labels[axisCount] = {"SPACE",    "RISE",      "IMPACT",
                                                      "MOVEMENT", "TIGHTNESS", "FILLS"};
    // An out-of-range k gets the first or the last label instead of reading past the array.
    return labels[std::clamp(k, 0, axisCount - 1)];
}

juce::Point<float> SpiderChartView::centre() const
{
    return {static_cast<float>(getWidth()) / 2.0f, static_cast<float>(getHeight()) / 2.0f};
}

float SpiderChartView::radius() const
{
    // Uses 0.3 of the smaller side, so the full ring spans 60% of it and leaves a margin for the
    // labels; a 200 by 100 view gets a radius of 30.
    return radiusOfSize * static_cast<float>(std::min(getWidth(), getHeight()));
}

juce::Point<float> SpiderChartView::axisPoint(int k, float value) const
{
    // Axes are 60 degrees apart, starting at -90 so that axis 0 points up; screen y grows
    // downward, so increasing k runs clockwise.
    const float angle = juce::degreesToRadians(static_cast<float>(k * 60 - 90));
    // Value 5 in a 200 by 100 view gives r = 0.5 * 30 = 15, which puts axis 0 at (100, 35).
    const float r = std::clamp(value / maxControlValue, 0.0f, 1.0f) * radius();
    const auto c = centre();
    return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
}

juce::Path SpiderChartView::makePolygon(const std::array<float, axisCount>& levels) const
{
    juce::Path path;
    for (int k = 0; k < axisCount; ++k)
    {
        const auto p = axisPoint(k, levels[static_cast<size_t>(k)]);
        if (k == 0)
            path.startNewSubPath(p);
        else
            path.lineTo(p);
    }
    path.closeSubPath();
    return path;
}

juce::Path SpiderChartView::makeValuePath(float level) const
{
    std::array<float, axisCount> levels;
    levels.fill(level);
    return makePolygon(levels);
}

std::array<float, SpiderChartView::axisCount> SpiderChartView::axisValues(const DspControls& c)
{
    // This order must match the labels in axisLabel, since both are indexed by the same k.
    return {c.breakSensitivity, c.buildSensitivity, c.dropSensitivity,
            c.creativity,       c.stability,        c.fillFrequency};
}

juce::Rectangle<int> SpiderChartView::labelBox(int k) const
{
    const auto c = centre();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());

    juce::Point<float> topLeft;
    switch (k)
    {
    case 0:
        // Subtracting 35, half the box width, centres the top and bottom labels on the vertical
        // axis.
        topLeft = {c.x - 35.0f, 1.0f};
        break;
    case 1:
        // The right-hand labels hang from the right edge and the left-hand ones use negative x, so
        // the boxes may run partly outside the view; the fixed offsets assume the box size set
        // above.
        topLeft = {w - 61.0f, c.y - 41.0f};
        break;
    case 2:
        topLeft = {w - 58.0f, c.y + 13.0f};
        break;
    case 3:
        topLeft = {c.x - 35.0f, h - 17.0f};
        break;
    case 4:
        topLeft = {-9.0f, c.y + 13.0f};
        break;
    // Covers axis 5 and any k beyond it.
    default:
        topLeft = {-7.0f, c.y - 41.0f};
        break;
    }
    // Rounds outward so that the whole-pixel box still contains the float box.
    return juce::Rectangle<float>(topLeft.x, topLeft.y, labelBoxWidth, labelBoxHeight)
        .getSmallestIntegerContainer();
}

void SpiderChartView::paint(juce::Graphics& g)
{
    const auto c = centre();

    // Later layers paint over earlier ones, so the grid stays beneath the neutral ring and the
    // values.
    g.setColour(textColour.withAlpha(gridAlpha));
    for (const float level : gridLevels)
        g.strokePath(makeValuePath(level), juce::PathStrokeType(gridThickness));
    for (int k = 0; k < axisCount; ++k)
        g.drawLine(juce::Line<float>(c, axisPoint(k, maxControlValue)), spokeThickness);

    g.setColour(textColour.withAlpha(neutralAlpha));
    g.strokePath(makeValuePath(neutralLevel), juce::PathStrokeType(neutralThickness));

    const auto values = axisValues(controls);
    const juce::Path polygon = makePolygon(values);
    g.setColour(accentColour.withAlpha(polygonFillAlpha));
    g.fillPath(polygon);
    g.setColour(accentColour);
    g.strokePath(polygon, juce::PathStrokeType(polygonThickness));

    // The dots take the solid accent colour still set from the outline stroke.
    for (int k = 0; k < axisCount; ++k)
    {
        const auto p = axisPoint(k, values[static_cast<size_t>(k)]);
        g.fillEllipse(juce::Rectangle<float>(dotDiameter, dotDiameter).withCentre(p));
    }

    g.setColour(textColour.withAlpha(labelAlpha));
    g.setFont(uiFont(labelFontHeight));
    for (int k = 0; k < axisCount; ++k)
        g.drawText(axisLabel(k), labelBox(k), juce::Justification::centred, true);
}

} // namespace tambrelo
