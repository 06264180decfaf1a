#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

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

// Pixels of the editor's light body text in an area of a grab: the status line under the scan
// button shows "WAITING FOR AUDIO" or "REC" in it.
int brightPixels(const juce::Image& image, juce::Rectangle<int> area);

// Runs xdotool with the arguments (real X pointer events), calling `waitALittle` until it ends
// or 10 s pass, so that the caller's message loop answers the events meanwhile.
bool xdotool(const juce::StringArray& arguments, const std::function<void()>& waitALittle);

} // namespace tambrelo::test
