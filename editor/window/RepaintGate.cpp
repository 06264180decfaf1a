/*
 * Opens or closes the repaint gate, and tells whether a component is on screen by checking
 * visibility up its parents before asking the platform.
 */
#include "editor/window/RepaintGate.h"

#include <utility>

namespace tambrelo
{

void RepaintGate::setOpen(bool shouldBeOpen)
{
    if (open == shouldBeOpen)
        return;
    open = shouldBeOpen;
    // std::exchange clears the record of dropped repaints as it reads it, so each reopening
    // repaints at most once.
    if (open && std::exchange(missedRepaints, false))
        component.repaint();
}

bool ScreenPresence::isOnScreen(const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    auto* peer = component.getPeer();
    return peer != nullptr && nativeWindowIsShown(*peer);
}

} // namespace tambrelo
