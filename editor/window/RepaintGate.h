#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tambrelo
{

// Stands between a window's components and its native window: while the window is not on
// screen (hidden by the host, minimised, not yet shown), the repaints that its components ask
// for are dropped, and the whole window is repainted once it is back. It caches nothing and
// paints the component exactly as it would paint itself.
class RepaintGate : public juce::CachedComponentImage
{
public:
    explicit RepaintGate(juce::Component& owner) : component(owner) {}

    void setOpen(bool shouldBeOpen);
    bool isOpen() const noexcept { return open; }

    void paint(juce::Graphics& g) override { component.paintEntireComponent(g, false); }
    bool invalidateAll() override { return letThrough(); }
    bool invalidate(const juce::Rectangle<int>&) override { return letThrough(); }
    void releaseResources() override {}

private:
    bool letThrough() noexcept
    {
        missedRepaints = missedRepaints || !open;
        return open;
    }

    juce::Component& component;
    bool open = true;
    bool missedRepaints = false;
};

// Whether a component is on screen: it and its parents visible, and its native window shown
// (on X11 an embedded window stays mapped while the host unmaps its own: the server is asked).
bool isOnScreen(const juce::Component& component);

// The platform's part of isOnScreen, for a window that JUCE takes to be shown
// (RepaintGateX11.cpp, RepaintGateWindows.cpp).
bool nativeWindowIsShown(juce::ComponentPeer& peer);

} // namespace tambrelo
