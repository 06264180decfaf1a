/*
 * Maps a spectrogram level onto a two-segment heat ramp and gives framework text buttons the
 * accent look.
 */
#include "editor/look/Palette.h"

namespace tambrelo
{

namespace
{
constexpr float heatMidStop = 0.35f;
constexpr float accentOnBrightening = 0.2f;
} // namespace

juce::Colour spectrogramColour(float value)
{
    // Written as a negated comparison because every comparison with NaN is false, so NaN takes
    // this branch.
    if (!(value >= 0.0f)) // below 0, or not a number
        return heatColdColour;
    if (value < heatMidStop)
        return heatColdColour.interpolatedWith(heatMidColour, value / heatMidStop);

    // Values above 1 clamp to the hot end. Example: 0.675 lies halfway from 0.35 to 1, giving the
    // midpoint of mid and hot.
    const float v = std::min(value, 1.0f);
    return heatMidColour.interpolatedWith(spectrogramHotColour,
                                          (v - heatMidStop) / (1.0f - heatMidStop));
}

void styleAccentTextButton(juce::TextButton& button)
{
    button.setColour(juce::TextButton::buttonColourId, transparentColour);
    button.setColour(juce::TextButton::buttonOnColourId, accentColour.withAlpha(accentWashAlpha));
    button.setColour(juce::TextButton::textColourOffId, accentColour);
    button.setColour(juce::TextButton::textColourOnId, accentColour.brighter(accentOnBrightening));
    button.setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

} // namespace tambrelo
