// Flushes the framework's X display under its lock, so requests it holds back reach the server;
// does nothing before the window system exists.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/editor/window/WindowSystemFlush.h"

namespace tambrelo::test
{

void flushWindowSystem()
{
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windowSystem->getDisplay())
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xFlush(display);
        }
}

} // namespace tambrelo::test
