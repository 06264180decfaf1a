/*
 * Checks SpiderChartView's geometry and painting on a 146 by 146 chart whose centre is (73, 73).
 * The geometry tests call axisPoint, labelBox, axisValues and makeValuePath directly. The paint
 * test renders through paintView onto black and samples pixels picked from that same geometry, so
 * a change to the radius, the axis angles or the clamping shows up in both kinds of test.
 * setValues feeds DspControls in, and axisValues maps its six fields to the six axes.
 */
#include "editor/views/SpiderChartView.h"

#include "editor/look/Palette.h"
#include "tests/editor/views/ViewImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tambrelo
{
namespace
{

class SpiderChart : public testing::Test
{
protected:
    // The expected coordinates below all rest on this size: the centre is 73 and the outer ring
    // (value 10) has radius 43.8, so one unit of value is 4.38 pixels.
    SpiderChart() { chart.setSize(146, 146); }

    // Sets all six controls the chart draws to one value, which gives a regular hexagon.
    static DspControls allAt(float v)
    {
        DspControls c;
        c.breakSensitivity = c.buildSensitivity = c.dropSensitivity = v;
        c.creativity = c.stability = c.fillFrequency = v;
        return c;
    }

    // A pixel between axis k and k + 1 at a distance from the centre: clear of grid and spokes.
    static juce::Point<int> betweenAxes(int k, float distance)
    {
        // Axis k points at k * 60 - 90 degrees (axis 0 straight up), so k * 60 - 60 bisects axes k
        // and k + 1; for k = 0 and distance 14 this floors to (80, 60).
        const float angle = juce::degreesToRadians(static_cast<float>(k * 60 - 60));
        return {static_cast<int>(std::floor(73.0f + distance * std::cos(angle))),
                static_cast<int>(std::floor(73.0f + distance * std::sin(angle)))};
    }

    SpiderChartView chart;
};

TEST_F(SpiderChart, AxisPointsOfTheEditorsChart)
{
    // Value 10 reaches the ring at 73 - 43.8 = 29.2; axis 1 at 10 lies 43.8 * cos 30 = 37.93 right
    // and 21.9 up, and axis 3 at 5 lies 21.9 straight down.
    const auto top = chart.axisPoint(0, 10.0f);
    EXPECT_NEAR(top.x, 73.0f, 1e-4f);
    EXPECT_NEAR(top.y, 29.2f, 1e-4f);
    const auto upperRight = chart.axisPoint(1, 10.0f);
    EXPECT_NEAR(upperRight.x, 110.93f, 0.01f);
    EXPECT_NEAR(upperRight.y, 51.1f, 0.01f);
    const auto down = chart.axisPoint(3, 5.0f);
    EXPECT_NEAR(down.x, 73.0f, 1e-4f);
    EXPECT_NEAR(down.y, 94.9f, 1e-4f);

    // Out-of-range values sit at the centre or on the outer ring.
    EXPECT_EQ(chart.axisPoint(2, -3.0f), juce::Point<float>(73.0f, 73.0f));
    // Values clamp to 0..10, so 14 lands on the same point as 10.
    EXPECT_EQ(chart.axisPoint(2, 14.0f), chart.axisPoint(2, 10.0f));
}

TEST_F(SpiderChart, LabelBoxesOfTheEditorsChart)
{
    // Each box is 70 by 16, and axis 0's box is centred on x 73, so it starts at 73 - 35 = 38.
    const juce::Rectangle<int> expected[] = {{38, 1, 70, 16},   {85, 32, 70, 16}, {88, 86, 70, 16},
                                             {38, 129, 70, 16}, {-9, 86, 70, 16}, {-7, 32, 70, 16}};
    for (int k = 0; k < SpiderChartView::axisCount; ++k)
        EXPECT_EQ(chart.labelBox(k), expected[k]) << SpiderChartView::axisLabel(k);

    // An odd size puts the centre between pixels; the boxes widen to whole pixels.
    chart.setSize(145, 145);
    // A centre of 72.5 gives 37.5..107.5, which rounds outward to 37 and 108, a width of 71.
    EXPECT_EQ(chart.labelBox(0), juce::Rectangle<int>(37, 1, 71, 16));
}

TEST_F(SpiderChart, NeutralValuesLieOnTheNeutralHexagon)
{
    EXPECT_EQ(chart.getValues().creativity, 5.0f); // shown before any values arrive
    const auto neutral = chart.makeValuePath(5.0f);
    const auto values = SpiderChartView::axisValues(chart.getValues());
    for (int k = 0; k < SpiderChartView::axisCount; ++k)
    {
        // Each default value must sit on the path built for all-5 values; a default other than 5
        // on any axis would put its point off the hexagon.
        const auto p = chart.axisPoint(k, values[static_cast<size_t>(k)]);
        juce::Point<float> onPath;
        neutral.getNearestPoint(p, onPath);
        EXPECT_LT(onPath.getDistanceFrom(p), 1e-3f) << k;
    }
}

TEST_F(SpiderChart, AxesFollowTheControlOrder)
{
    // The value 5 is left out here so that each field differs from the neutral default, and a
    // swapped or dropped mapping changes the array.
    DspControls c;
    c.breakSensitivity = 1;
    c.buildSensitivity = 2;
    c.dropSensitivity = 3;
    c.creativity = 4;
    c.stability = 6;
    c.fillFrequency = 7;
    const auto values = SpiderChartView::axisValues(c);
    EXPECT_EQ(values, (std::array<float, 6>{1, 2, 3, 4, 6, 7}));
    const char* labels[] = {"SPACE", "RISE", "IMPACT", "MOVEMENT", "TIGHTNESS", "FILLS"};
    for (int k = 0; k < 6; ++k)
        EXPECT_STREQ(SpiderChartView::axisLabel(k), labels[k]);
}

TEST_F(SpiderChart, PaintsPolygonDotsAndLabels)
{
    // Accent at alpha 0x26 blended over the black ground is the expected colour inside the
    // polygon.
    const auto fill = test::over(juce::Colours::black, accentColour.withAlpha(juce::uint8(0x26)));

    auto image = test::paintView(chart);
    test::saveArtefact(image, "spider-default");
    // Midway between two axes the hexagon's edge lies at 21.9 * cos 30 = 18.97 for value 5, so
    // distance 14 is inside and 24 outside; at value 10 that edge is at 37.93, so 24 is inside
    // too.
    const auto inside = betweenAxes(0, 14.0f);
    const auto outside = betweenAxes(0, 24.0f);
    EXPECT_TRUE(test::pixelNear(image, inside.x, inside.y, fill));
    EXPECT_TRUE(test::pixelNear(image, outside.x, outside.y, juce::Colours::black));
    EXPECT_TRUE(test::pixelNear(image, 73, 51, accentColour)); // dot of axis 0 at 5
    // More than ten off-black pixels in axis 0's label box show that the label text was drawn.
    EXPECT_GT(test::pixelsUnlike(image, chart.labelBox(0), juce::Colours::black), 10);

    chart.setValues(allAt(10.0f));
    image = test::paintView(chart);
    test::saveArtefact(image, "spider-full");
    EXPECT_TRUE(test::pixelNear(image, outside.x, outside.y, fill));
    // The dot of axis 0 at value 10 sits on the ring at (73, 29.2).
    EXPECT_TRUE(test::pixelNear(image, 73, 29, accentColour));

    // Each -2 clamps to the centre, 12 clamps to the ring on axis 1, and 7.5 stays inside the ring
    // on axis 4.
    DspControls mixed = allAt(-2.0f);
    mixed.buildSensitivity = 12.0f;
    mixed.stability = 7.5f;
    chart.setValues(mixed);
    image = test::paintView(chart);
    test::saveArtefact(image, "spider-mixed");
    // Axis 1's dot must sit on the outer ring, not beyond it.
    const auto ring = chart.axisPoint(1, 10.0f);
    EXPECT_TRUE(
        test::pixelNear(image, static_cast<int>(ring.x), static_cast<int>(ring.y), accentColour));
    EXPECT_TRUE(test::pixelNear(image, 73, 73, accentColour)); // the dots of the negative values
    // Axes 0 and 2 both sit at the centre, so the spike out to axis 1 has no area and the point
    // between axes 0 and 1 stays unfilled.
    EXPECT_TRUE(test::pixelNear(image, inside.x, inside.y, juce::Colours::black));
}

} // namespace
} // namespace tambrelo
