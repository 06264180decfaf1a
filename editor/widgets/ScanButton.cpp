/*
 * Draws the scan button as an outlined caption and calls onClick on a press while enabled; the
 * release only clears the pressed wash. Unlike the outline button, its outline and caption stay at
 * full colour when it is disabled.
 */
#include "editor/widgets/ScanButton.h"

#include "editor/look/Fonts.h"
#include "editor/look/Palette.h"
#include "editor/widgets/ButtonDrawing.h"

namespace tambrelo
{

void ScanButton::setCaption(const juce::String& text)
{
    const juce::String next = text.isEmpty() ? juce::String("SCAN AUDIO") : text;
    // Skipping an unchanged caption avoids a repaint, since the editor's refresh sets the caption
    // on every timer tick.
    if (next == caption)
        return;
    caption = next;
    repaint();
}

void ScanButton::mouseEnter(const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void ScanButton::mouseExit(const juce::MouseEvent&)
{
    hover = false;
    pressed = false;
    repaint();
}

void ScanButton::mouseDown(const juce::MouseEvent&)
{
    if (!isEnabled())
        return;
    pressed = true;
    repaint();
    if (onClick)
        onClick();
}

void ScanButton::mouseUp(const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void ScanButton::paint(juce::Graphics& g)
{
    const auto r = buttonOutlineBounds(*this);
    g.setColour(pressed || hover ? accentColour.withAlpha(accentWashAlpha) : transparentColour);
    g.fillRect(r);
    g.setColour(accentColour);
    g.drawRect(r, buttonOutlineThickness);
    g.setFont(boldUiFont(buttonCaptionHeight));
    g.drawText(caption, getLocalBounds(), juce::Justification::centred, true);
}

} // namespace tambrelo
