#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tambrelo
{

// The scan button. It fires on the press, so the scan starts while the button is still held;
// the release never fires.
class ScanButton : public juce::Component
{
public:
    ScanButton() = default;

    std::function<void()> onClick;

    // An empty caption shows "SCAN AUDIO".
    void setCaption(const juce::String& text);
    const juce::String& getCaption() const noexcept { return caption; }

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;

private:
    juce::String caption{"SCAN AUDIO"};
    bool pressed = false;
    bool hover = false;
};

} // namespace tambrelo
