#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tambrelo
{

// An image button: either three images (normal, hover, pressed: the settings gear) or a toggle
// pair (normal, selected: the preset slots and the save-preset icon). Fires on a release inside
// after a press; without a usable image it draws an outline box.
class PresetIconButton : public juce::Component
{
public:
    PresetIconButton() = default;

    std::function<void()> onClick;

    void setImages(const juce::Image& normal, const juce::Image& hover, const juce::Image& down);
    void setToggleImages(const juce::Image& normal, const juce::Image& selected);
    void setSelected(bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;

private:
    void clearFlagsAndRefresh();
    const juce::Image& chosenImage() const;

    juce::Image normalImage, selectedImage, hoverImage, downImage;
    bool selected = false;
    bool pressed = false;
    bool hover = false;
    bool threeImageMode = false;
};

} // namespace tambrelo
