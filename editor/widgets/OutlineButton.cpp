/*
 * Draws a text button as an outlined rectangle with a wash on hover or press, and reports clicks
 * through onClick. The mouse handlers set the pressed and hover flags that paint reads. A click
 * needs a press made while enabled, then a release inside while still enabled. Leaving the button,
 * or any change of enablement, drops the press.
 */
#include "editor/widgets/OutlineButton.h"

#include "editor/look/Fonts.h"
#include "editor/look/Palette.h"
#include "editor/widgets/ButtonDrawing.h"

namespace tambrelo
{

namespace
{
constexpr juce::uint8 disabledOutlineAlpha = 0x2e;
constexpr juce::uint8 disabledCaptionAlpha = 0x3d;
constexpr int captionInset = 6;
} // namespace

void OutlineButton::setText(const juce::String& text)
{
    caption = text;
    // The cursor is only set here, so a button whose text was never set keeps the default cursor.
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    repaint();
}

void OutlineButton::mouseEnter(const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void OutlineButton::mouseExit(const juce::MouseEvent&)
{
    hover = false;
    // Losing the pointer cancels the press, so dragging out and releasing never clicks.
    pressed = false;
    repaint();
}

void OutlineButton::mouseDown(const juce::MouseEvent&)
{
    if (!isEnabled())
        return;
    pressed = true;
    repaint();
}

void OutlineButton::mouseUp(const juce::MouseEvent& e)
{
    const bool wasPressed = pressed;
    pressed = false;
    repaint();
    if (wasPressed && isEnabled() && releasedInside(*this, e) && onClick)
        onClick();
}

void OutlineButton::enablementChanged()
{
    // Clearing both flags stops a button that was disabled mid-press or under the pointer from
    // keeping its wash when it is enabled again.
    pressed = false;
    hover = false;
    repaint();
}

void OutlineButton::paint(juce::Graphics& g)
{
    const bool enabled = isEnabled();
    const auto r = buttonOutlineBounds(*this);
    g.setColour((pressed || hover) && enabled ? accentColour.withAlpha(accentWashAlpha)
                                              : transparentColour);
    g.fillRect(r);
    g.setColour(enabled ? accentColour : accentColour.withAlpha(disabledOutlineAlpha));
    g.drawRect(r, buttonOutlineThickness);

    g.setFont(boldUiFont(buttonCaptionHeight));
    g.setColour(enabled ? accentColour : accentColour.withAlpha(disabledCaptionAlpha));
    // The caption box is inset 6 px on each side. The max stops its width going negative on a
    // button narrower than 12 px.
    g.drawText(caption,
               juce::Rectangle<int>(captionInset, 0, std::max(getWidth() - 2 * captionInset, 0),
                                    std::max(getHeight(), 0)),
               juce::Justification::centred, true);
}

} // namespace tambrelo
