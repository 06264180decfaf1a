// A bare X server (Xvfb without a window manager) has not created the window-manager atoms that
// JUCE only looks up, and JUCE would then set window properties with atom 0, which the server
// rejects and Xlib turns into a fatal error. Creating them once, before JUCE connects, gives
// the tests' windows the same setting as a desktop session.
#include <X11/Xlib.h>

#include <cstdlib>

namespace
{

const bool atomsCreated = []
{
    if (std::getenv("DISPLAY") == nullptr)
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;

    const char* names[] = {"WM_PROTOCOLS",
                           "WM_TAKE_FOCUS",
                           "WM_DELETE_WINDOW",
                           "_NET_WM_PING",
                           "WM_CHANGE_STATE",
                           "WM_STATE",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_HIDDEN",
                           "_NET_WM_STATE_FULLSCREEN",
                           "_NET_FRAME_EXTENTS",
                           "_NET_WORKAREA",
                           "_MOTIF_WM_HINTS",
                           "_WIN_HINTS",
                           "KWM_WIN_DECORATION",
                           "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
                           "_NET_WM_ALLOWED_ACTIONS",
                           "_NET_WM_ACTION_MOVE",
                           "_NET_WM_ACTION_RESIZE",
                           "_NET_WM_ACTION_FULLSCREEN",
                           "_NET_WM_ACTION_MINIMIZE",
                           "_NET_WM_ACTION_CLOSE",
                           "_NET_WM_WINDOW_TYPE_COMBO",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_STATE_SKIP_TASKBAR",
                           "_NET_WM_STATE_ABOVE"};
    for (const char* name : names)
        XInternAtom(display, name, False);
    XSync(display, False);
    // Kept open: the server forgets its atoms when its last client leaves.
    return true;
}();

} // namespace
