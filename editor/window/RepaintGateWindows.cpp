// Windows: a plug-in's window is a child of the host's. When the host hides its window, ours
// is no longer visible with it; when the host's top-level window is minimised, it is iconic.
#include "editor/window/RepaintGate.h"

#include <windows.h>

namespace tambrelo
{

bool nativeWindowIsShown(juce::ComponentPeer& peer)
{
    const auto window = static_cast<HWND>(peer.getNativeHandle());
    return ::IsWindowVisible(window) && !::IsIconic(::GetAncestor(window, GA_ROOT));
}

} // namespace tambrelo
