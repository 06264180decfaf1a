// X11: a plug-in's window is a child of the host's; when the host hides or minimises its
// window, ours stays mapped but is no longer viewable, which only the server can tell.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/window/RepaintGate.h"

namespace tambrelo
{

bool nativeWindowIsShown(juce::ComponentPeer& peer)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return true;

    auto* x = juce::X11Symbols::getInstance();
    const auto window = reinterpret_cast<::Window>(peer.getNativeHandle());
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    XWindowAttributes attributes{};
    const bool known = x->xGetWindowAttributes(display, window, &attributes) != 0;

    // Reading the reply may have taken events that were on their way (the pointer leaving,
    // say) into Xlib's queue, where the framework's loop, which waits on the connection, would
    // leave them until more arrive. An event sent to ourselves wakes it; it ignores the event.
    if (x->xEventsQueued(display, QueuedAlready) > 0)
    {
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

    return !known || attributes.map_state == IsViewable;
}

} // namespace tambrelo
