// The framework's Linux window paints from a timer at the display's rate (our build patches it,
// see cmake/patches/juce_linux_vblank_rest.patch): the timer rests while there is nothing to
// paint, and a repaint wakes it.
#include "tests/editor/window/DisplayTraffic.h"
#include "tests/editor/window/IncrementalFrame.h"

#include <gtest/gtest.h>

#include <functional>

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

// How often the message loop woke in a while: for its own messages (the timers' among them),
// and for the window system's events, which other programs' windows on the display cause too.
struct Wakes
{
    int own = 0;
    int windowSystem = 0;
};

// Runs the message loop for a while, calling meanwhile before each step.
Wakes wakesWithin(
    int milliseconds, const std::function<void()>& meanwhile = [] {})
{
    Wakes wakes;
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
    {
        meanwhile();
        const bool windowSystem = windowSystemInputWaiting();
        if (juce::dispatchNextMessageOnSystemQueue(true))
            ++(windowSystem ? wakes.windowSystem : wakes.own);
        else
            juce::Thread::sleep(1);
    }
    return wakes;
}

TEST(WindowRepaintTimer, RestsWhileNothingIsToBePaintedAndWakesForARepaint)
{
    CountedPaints window;
    // In a corner of the screen that the other tests' windows leave free.
    window.setBounds(1060, 680, 200, 100);
    window.addToDesktop(0);
    window.setVisible(true);
    // Shown and painted (a loaded machine may take a while), then a few vblanks without
    // anything to paint.
    const auto paintedBy = juce::Time::getMillisecondCounter() + 5000;
    while (window.paints == 0 && juce::Time::getMillisecondCounter() < paintedBy)
        wakesWithin(1);
    ASSERT_GT(window.paints, 0);
    wakesWithin(300);

    // At the display's rate the timer would wake the loop about 20 times in this while; so it
    // would with another program sending the window events that ask for no paint.
    EXPECT_LE(wakesWithin(200).own, 10);

    DisplayNeighbour neighbour(window);
    ASSERT_TRUE(neighbour.isConnected());
    auto nextTouch = juce::Time::getMillisecondCounter();
    const auto busy = wakesWithin(200,
                                  [&]
                                  {
                                      if (juce::Time::getMillisecondCounter() < nextTouch)
                                          return;
                                      neighbour.touch();
                                      nextTouch += 10;
                                  });
    EXPECT_LE(busy.own, 10);
    EXPECT_GE(busy.windowSystem, 5); // the neighbour's events came

    const int painted = window.paints;
    window.repaint();
    const auto by = juce::Time::getMillisecondCounter() + 1000;
    while (window.paints == painted && juce::Time::getMillisecondCounter() < by)
        wakesWithin(1);
    EXPECT_EQ(window.paints, painted + 1);
}

} // namespace
} // namespace tambrelo::test
