// Windows: a plug-in's window is a child of the host's. When the host hides its window, ours
// is no longer visible with it; when the host's top-level window is minimised, it is iconic.
// Both are answered inside the process, cheaply enough to ask on every tick.
#include "editor/window/RepaintGate.h"

#include <windows.h>

namespace tambrelo
{

class ScreenPresence::NativeWindow
{
};

ScreenPresence::ScreenPresence() = default;
ScreenPresence::~ScreenPresence() = default;

bool ScreenPresence::nativeWindowIsShown(juce::ComponentPeer& peer)
{
    const auto window = static_cast<HWND>(peer.getNativeHandle());
    return ::IsWindowVisible(window) && !::IsIconic(::GetAncestor(window, GA_ROOT));
}

} // namespace tambrelo
