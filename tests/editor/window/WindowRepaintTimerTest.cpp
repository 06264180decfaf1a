// The framework's Linux window paints from a timer at the display's rate (our build patches it,
// see cmake/patches/juce_linux_vblank_rest.patch): the timer rests while there is nothing to
// paint, and a repaint wakes it.
#include "tests/editor/window/IncrementalFrame.h"

#include <gtest/gtest.h>

namespace tambrelo::test
{
namespace
{

struct CountedPaints : juce::Component
{
    CountedPaints() { setOpaque(true); }
    void paint(juce::Graphics& g) override
    {
        ++paints;
        g.fillAll(juce::Colours::darkgrey);
    }
    int paints = 0;
};

// Runs the message loop for a while; how many times it had something to do.
int dispatchFor(int milliseconds)
{
    int dispatched = 0;
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (juce::dispatchNextMessageOnSystemQueue(true))
            ++dispatched;
        else
            juce::Thread::sleep(1);
    }
    return dispatched;
}

TEST(WindowRepaintTimer, RestsWhileNothingIsToBePaintedAndWakesForARepaint)
{
    CountedPaints window;
    // In a corner of the screen that the other tests' windows leave free.
    window.setBounds(1060, 680, 200, 100);
    window.addToDesktop(0);
    window.setVisible(true);
    // Shown, painted, and a few vblanks without anything to paint.
    dispatchFor(300);
    ASSERT_GT(window.paints, 0);

    // At the display's rate the loop would wake about 20 times in this while; the other tests'
    // windows coming and going may send it a few events.
    EXPECT_LE(dispatchFor(200), 10);

    const int painted = window.paints;
    window.repaint();
    const auto by = juce::Time::getMillisecondCounter() + 1000;
    while (window.paints == painted && juce::Time::getMillisecondCounter() < by)
        dispatchFor(1);
    EXPECT_EQ(window.paints, painted + 1);
}

} // namespace
} // namespace tambrelo::test
