#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tambrelo::test
{

// What the X server shows in a screen rectangle. A plug-in draws into a child window of its
// own, which a component snapshot taken on the host's side would not contain.
class ScreenGrab
{
public:
    ScreenGrab();
    ~ScreenGrab();
    ScreenGrab(const ScreenGrab&) = delete;
    ScreenGrab& operator=(const ScreenGrab&) = delete;

    bool isOpen() const noexcept { return display != nullptr; }
    juce::Image grab(juce::Rectangle<int> area) const;

private:
    void* display; // kept out of the header: Xlib's macros clash with other headers
};

} // namespace tambrelo::test
