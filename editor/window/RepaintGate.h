#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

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

// Whether a component is on screen: it and its parents visible, and its native window shown.
// On X11 an embedded window stays mapped while the host unmaps its own, which only the server
// can tell: it is asked once and then followed through the events it sends, so that a look
// costs no round trip (RepaintGateX11.cpp, RepaintGateWindows.cpp).
class ScreenPresence
{
public:
    ScreenPresence();
    ~ScreenPresence();

    bool isOnScreen(const juce::Component& component);

private:
    // The platform's part, for a window that the framework takes to be shown.
    bool nativeWindowIsShown(juce::ComponentPeer& peer);

    class NativeWindow; // what the platform follows of the window, if anything
    std::unique_ptr<NativeWindow> nativeWindow;

    JUCE_DECLARE_NON_COPYABLE(ScreenPresence)
};

} // namespace tambrelo
