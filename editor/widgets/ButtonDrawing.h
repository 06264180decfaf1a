#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tambrelo
{

// What the editor's own buttons share: the caption font, the outline's hairline and its
// rectangle, and the "released inside" test.
inline constexpr float buttonCaptionHeight = 11.5f;
inline constexpr float buttonOutlineThickness = 0.55f;

// Half a pixel in from the edges, so the hairline falls on whole pixels.
inline juce::Rectangle<float> buttonOutlineBounds(const juce::Component& c)
{
    return {0.5f, 0.5f, static_cast<float>(std::max(c.getWidth() - 1, 0)),
            static_cast<float>(std::max(c.getHeight() - 1, 0))};
}

inline bool releasedInside(const juce::Component& c, const juce::MouseEvent& e)
{
    return e.position.x >= 0.0f && e.position.y >= 0.0f &&
           e.position.x < static_cast<float>(c.getWidth()) &&
           e.position.y < static_cast<float>(c.getHeight());
}

} // namespace tambrelo
