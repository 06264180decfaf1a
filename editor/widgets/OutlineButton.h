#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tambrelo
{

// A flat outlined button (REGENERATE MIDI, SAVE MIDI...). Fires on a release inside the button
// after a press made while it was enabled; dims when disabled.
class OutlineButton : public juce::Component
{
public:
    OutlineButton() = default;

    std::function<void()> onClick;

    void setText(const juce::String& text);
    const juce::String& getText() const noexcept { return caption; }

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;

private:
    juce::String caption;
    bool pressed = false;
    bool hover = false;
};

} // namespace tambrelo
