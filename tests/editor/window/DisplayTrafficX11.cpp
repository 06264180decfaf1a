// Implements the display-traffic helpers on X11. One helper polls the framework's own X connection
// for unread input. The other opens a second connection and changes a property on the component's
// native window. Defining the macro before the framework header exposes the X declarations used
// here.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/editor/window/DisplayTraffic.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace tambrelo::test
{

bool windowSystemInputWaiting()
{
    // Uses the existing window system without creating one. With none, no input can be waiting.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return false;
    pollfd connection{XConnectionNumber(display), POLLIN, 0};
    // A zero timeout returns at once, and a positive result means the socket is readable.
    return poll(&connection, 1, 0) > 0;
}

DisplayNeighbour::DisplayNeighbour(juce::Component& component)
{
    auto* peer = component.getPeer();
    // A component without a peer has no native window, so no connection is opened and touch() does
    // nothing.
    auto* connection = peer != nullptr ? XOpenDisplay(nullptr) : nullptr;
    if (connection == nullptr)
        return;
    display = connection;
    window = reinterpret_cast<::Window>(peer->getNativeHandle());
    // With only_if_exists set to False, the atom is created on first use.
    property = XInternAtom(connection, "TAMBRELO_TEST_NEIGHBOUR", False);
}

DisplayNeighbour::~DisplayNeighbour()
{
    if (display != nullptr)
        XCloseDisplay(static_cast<Display*>(display));
}

void DisplayNeighbour::touch()
{
    if (display == nullptr)
        return;
    auto* connection = static_cast<Display*>(display);
    // The counter changes the value every time, so each call is a real change.
    ++changes;
    XChangeProperty(connection, window, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&changes), 1);
    // Waits until the server has processed the request.
    XSync(connection, False);
}

} // namespace tambrelo::test
