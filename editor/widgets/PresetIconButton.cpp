/*
 * Draws an image button in one of two modes, set by whichever setter ran last. The three-image
 * mode follows hover and press. The toggle mode shows the selected image while the button is
 * selected or pressed. Each setter clears the images of the other mode and resets all flags. The
 * mouse handlers keep the pressed and hover flags for chosenImage, and a release inside after a
 * press calls onClick. Selection only changes through setSelected, never by clicking.
 */
#include "editor/widgets/PresetIconButton.h"

#include "editor/look/Palette.h"
#include "editor/widgets/ButtonDrawing.h"

namespace tambrelo
{

namespace
{
constexpr juce::uint8 idleOutlineAlpha = 0x73;
} // namespace

void PresetIconButton::setImages(const juce::Image& normal, const juce::Image& hoverState,
                                 const juce::Image& down)
{
    threeImageMode = true;
    normalImage = normal;
    hoverImage = hoverState;
    downImage = down;
    selectedImage = {};
    // Because selected is reset here, a slot must be selected again after its images change.
    clearFlagsAndRefresh();
}

void PresetIconButton::setToggleImages(const juce::Image& normal, const juce::Image& selectedState)
{
    threeImageMode = false;
    normalImage = normal;
    selectedImage = selectedState;
    hoverImage = {};
    downImage = {};
    clearFlagsAndRefresh();
}

void PresetIconButton::clearFlagsAndRefresh()
{
    selected = false;
    pressed = false;
    hover = false;
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    repaint();
}

void PresetIconButton::setSelected(bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    repaint();
}

void PresetIconButton::mouseEnter(const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void PresetIconButton::mouseExit(const juce::MouseEvent&)
{
    hover = false;
    pressed = false;
    repaint();
}

void PresetIconButton::mouseDown(const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void PresetIconButton::mouseUp(const juce::MouseEvent& e)
{
    const bool wasPressed = pressed;
    pressed = false;
    repaint();
    if (wasPressed && releasedInside(*this, e) && onClick)
        onClick();
}

const juce::Image& PresetIconButton::chosenImage() const
{
    if (threeImageMode)
    {
        // A state whose image is invalid falls back to normalImage, so a button given only a
        // normal image still draws.
        if (pressed && downImage.isValid())
            return downImage;
        if (hover && hoverImage.isValid())
            return hoverImage;
        return normalImage;
    }
    if ((selected || pressed) && selectedImage.isValid())
        return selectedImage;
    return normalImage;
}

void PresetIconButton::paint(juce::Graphics& g)
{
    const auto& image = chosenImage();
    if (image.isValid())
    {
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
        return;
    }
    // This fallback runs only when the chosen image is invalid. The outline is drawn at full
    // strength while selected or pressed, and faded otherwise.
    g.setColour(selected || pressed ? textColour : textColour.withAlpha(idleOutlineAlpha));
    g.drawRect(getLocalBounds().toFloat(), 1.0f);
}

} // namespace tambrelo
