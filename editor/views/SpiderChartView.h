#pragma once

#include "engine/model/EngineRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace tambrelo
{

// Radar chart of the six behaviour controls: one axis per control, clockwise from the top in
// the order of DspControls, a faint grid, the neutral hexagon at 5 and the values as a polygon.
class SpiderChartView : public juce::Component
{
public:
    static constexpr int axisCount = 6;

    SpiderChartView();

    void setValues(const DspControls& newControls);
    const DspControls& getValues() const noexcept { return controls; }

    // The point of a value 0..10 on axis k (0 = up, then clockwise); values outside 0..10 are
    // drawn at the centre or on the outer ring.
    juce::Point<float> axisPoint(int k, float value) const;

    // A regular hexagon through every axis at the same level.
    juce::Path makeValuePath(float level) const;

    // The whole-pixel box in which the label of axis k is centred.
    juce::Rectangle<int> labelBox(int k) const;

    // The six values in axis order.
    static std::array<float, axisCount> axisValues(const DspControls& controls);
    static const char* axisLabel(int k);

    void paint(juce::Graphics& g) override;

private:
    juce::Path makePolygon(const std::array<float, axisCount>& levels) const;
    juce::Point<float> centre() const;
    float radius() const;

    DspControls controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpiderChartView)
};

} // namespace tambrelo
