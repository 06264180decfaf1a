// X11: a plug-in's window is a child of the host's; when the host hides or minimises its
// window (or the window manager its frame), ours stays mapped but is no longer viewable. The
// server is asked once for the map state of the window and each of its ancestors, and then
// tells of every map, unmap and reparent among them through a connection of our own, which
// each look reads without waiting: no round trip per tick, and no wake-up when nothing changes.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/window/RepaintGate.h"

#include <algorithm>
#include <vector>

namespace tambrelo
{

class ScreenPresence::NativeWindow
{
public:
    NativeWindow(const char* displayName, ::Window w) : window(w)
    {
        display = x->xOpenDisplay(displayName);
        follow();
    }

    ~NativeWindow()
    {
        if (display != nullptr)
            x->xCloseDisplay(display);
    }

    ::Window handle() const noexcept { return window; }

    bool isShown()
    {
        if (display == nullptr)
            return true; // cannot tell: taken as shown, as the framework takes it

        bool reparented = false;
        while (x->xPending(display) > 0)
        {
            XEvent event{};
            x->xNextEvent(display, &event);
            if (event.type == MapNotify)
                setMapped(event.xmap.window, true);
            if (event.type == UnmapNotify)
                setMapped(event.xunmap.window, false);
            if (event.type == ReparentNotify)
                reparented = true;
            if (event.type == DestroyNotify && event.xdestroywindow.window == window)
                destroyed = true;
        }
        if (reparented && !destroyed)
            follow();

        return !destroyed && std::all_of(chain.begin(), chain.end(),
                                         [](const Link& link) { return link.mapped; });
    }

private:
    struct Link
    {
        ::Window window;
        bool mapped;
    };

    void setMapped(::Window w, bool mapped)
    {
        for (auto& link : chain)
            if (link.window == w)
                link.mapped = mapped;
    }

    // Listens to the window and its ancestors below the root, asking each one's map state once
    // it is listened to, so that no change falls between.
    void follow()
    {
        if (display == nullptr)
            return;
        for (const auto& link : chain)
            x->xSelectInput(display, link.window, NoEventMask);
        chain.clear();

        for (::Window w = window; w != 0;)
        {
            x->xSelectInput(display, w, StructureNotifyMask);
            XWindowAttributes attributes{};
            if (x->xGetWindowAttributes(display, w, &attributes) == 0)
                break; // gone: its destruction is on its way
            chain.push_back({w, attributes.map_state != IsUnmapped});

            ::Window root = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int childCount = 0;
            if (x->xQueryTree(display, w, &root, &parent, &children, &childCount) == 0)
                break;
            if (children != nullptr)
                x->xFree(children);
            w = parent != root ? parent : 0;
        }
    }

    juce::X11Symbols* const x = juce::X11Symbols::getInstance();
    const ::Window window;
    ::Display* display = nullptr;
    std::vector<Link> chain; // the window first, then its ancestors
    bool destroyed = false;
};

ScreenPresence::ScreenPresence() = default;
ScreenPresence::~ScreenPresence() = default;

namespace
{

// The framework sends its requests to the server only when it reads from it, and leaves
// events that a round trip outside its event loop read in Xlib's queue, where the loop, which
// waits on the connection, does not see them until more arrive. Each look sends what waits and,
// when events wait, sends ourselves one that wakes the loop (it ignores it). Neither waits for
// the server.
void sendAndWake(::Display* display, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    x->xFlush(display);
    if (x->xEventsQueued(display, QueuedAlready) == 0)
        return;

    static const Atom wakeAtom =
        juce::XWindowSystemUtilities::Atoms::getCreating(display, "TAMBRELO_WAKE");
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = window;
    wake.xclient.message_type = wakeAtom;
    wake.xclient.format = 32;
    x->xSendEvent(display, window, False, NoEventMask, &wake);
    x->xFlush(display);
}

} // namespace

bool ScreenPresence::nativeWindowIsShown(juce::ComponentPeer& peer)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return true;

    const auto window = reinterpret_cast<::Window>(peer.getNativeHandle());
    sendAndWake(display, window);
    if (nativeWindow == nullptr || nativeWindow->handle() != window)
        nativeWindow = std::make_unique<NativeWindow>(DisplayString(display), window);
    return nativeWindow->isShown();
}

} // namespace tambrelo
