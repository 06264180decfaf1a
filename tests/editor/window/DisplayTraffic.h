#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tambrelo::test
{

// Whether the framework's connection to the X server has input that the message loop has not
// read: a dispatch now handles the window system's events (which other programs' windows on the
// display cause too), not only the loop's own messages.
bool windowSystemInputWaiting();

// Another client of the X server that changes a property of a window now and then: traffic to
// the window that asks it for nothing, as other programs on the display make.
class DisplayNeighbour
{
public:
    explicit DisplayNeighbour(juce::Component& window);
    ~DisplayNeighbour();

    bool isConnected() const noexcept { return display != nullptr; }

    // One property change, sent and processed by the server before it returns.
    void touch();

private:
    void* display = nullptr;
    unsigned long window = 0;
    unsigned long property = 0;
    long changes = 0;

    JUCE_DECLARE_NON_COPYABLE(DisplayNeighbour)
};

} // namespace tambrelo::test
