// Elsewhere the system sends no paint to a hidden window; a minimised one is left alone too.
#include "editor/window/RepaintGate.h"

namespace tambrelo
{

bool nativeWindowIsShown(juce::ComponentPeer& peer)
{
    return !peer.isMinimised();
}

} // namespace tambrelo
