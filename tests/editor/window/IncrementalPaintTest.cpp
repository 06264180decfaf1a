// What the screen shows when each tick paints only what it asked to repaint, against the window
// painted afresh; and what the ticks ask to repaint.
#include "tests/editor/window/EditorFixture.h"

#include "tests/editor/window/EditorImages.h"
#include "tests/editor/window/IncrementalFrame.h"
#include "tests/editor/window/WindowSystemFlush.h"

namespace tambrelo::test
{
namespace
{

using A = EditorAccess;

// The editor in a host's window, ticked by the test.
struct Frame
{
    explicit Frame(Editor& e, void* nativeParent = nullptr)
        : editor(e),
          window(e, nativeParent != nullptr ? juce::Point<int>() : juce::Point<int>(60, 60),
                 nativeParent)
    {
    }

    // One timer tick, then the repaint it asked for.
    juce::RectangleList<int> tick()
    {
        A::tick(editor);
        return window.repaintInvalidated();
    }

    Editor& editor;
    IncrementalFrame window;
};

// The screen equals the window painted afresh, pixel for pixel.
testing::AssertionResult screenIsFreshPaint(Frame& frame)
{
    const auto fresh = paintEditor(frame.editor);
    int differing = 0;
    juce::Point<int> first;
    for (int y = 0; y < fresh.getHeight(); ++y)
        for (int x = 0; x < fresh.getWidth(); ++x)
            if (fresh.getPixelAt(x, y) != frame.window.screen().getPixelAt(x, y) &&
                differing++ == 0)
                first = {x, y};
    if (differing == 0)
        return testing::AssertionSuccess();
    saveWindowArtefact(frame.window.screen(), "incremental-screen");
    saveWindowArtefact(fresh, "incremental-fresh");
    return testing::AssertionFailure()
           << differing << " pixels differ, the first at " << first.toString();
}

// Ticks as the timer would for a while of wall-clock time, each tick's repaint done at once.
void tickFor(Frame& frame, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
    {
        frame.tick();
        juce::Thread::sleep(Editor::timerIntervalMs);
    }
}

TEST(IncrementalPaint, EveryCaptureStateAsAFreshPaint)
{
    ProcessorDriver driver;
    auto editor = std::make_unique<Editor>(driver.processor);
    Frame frame(*editor);

    // Idle: after the first tick nothing changes, so nothing is painted.
    frame.tick();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(frame.tick().isEmpty());
    EXPECT_TRUE(screenIsFreshPaint(frame)) << "idle";

    A::clickScan(*editor);
    frame.window.repaintInvalidated();
    for (int i = 0; i < 3; ++i)
        frame.tick();
    EXPECT_TRUE(screenIsFreshPaint(frame)) << "armed";

    // Listening: the heat map fills and then scrolls, the sweep and the dots move, the time and
    // the meter change; each tick paints only in part.
    for (int i = 0; i < 300; ++i)
    {
        driver.feedSeconds(0.05);
        const auto areas = frame.tick();
        EXPECT_FALSE(areas.containsRectangle(editor->getLocalBounds())) << i;
        if (i % 50 == 49)
        {
            EXPECT_TRUE(screenIsFreshPaint(frame)) << "listening, tick " << i;
        }
    }
    ASSERT_EQ(driver.state(), 2);

    // The capture ends; the job runs while the timer ticks; the MIDI file and the report come.
    driver.stopTransport();
    const auto readyBy = juce::Time::getMillisecondCounter() + 30000;
    while (driver.state() != 6 && juce::Time::getMillisecondCounter() < readyBy)
    {
        pumpMessages(Editor::timerIntervalMs);
        frame.tick();
        if (driver.state() == 5)
        {
            EXPECT_TRUE(screenIsFreshPaint(frame)) << "generating";
        }
    }
    ASSERT_EQ(driver.state(), 6);
    frame.tick();
    EXPECT_TRUE(A::spectrogram(*editor).isReportShown());
    EXPECT_TRUE(screenIsFreshPaint(frame)) << "MIDI ready";
    tickFor(frame, 3200); // long report rows scroll after their pause
    EXPECT_TRUE(screenIsFreshPaint(frame)) << "MIDI ready, rows scrolled";

    // REGENERATE MIDI: the drag target blinks once the new file is ready.
    A::clickRegenerate(*editor);
    const auto blinkBy = juce::Time::getMillisecondCounter() + 30000;
    bool blinked = false;
    while ((!blinked || A::isBlinking(*editor)) && juce::Time::getMillisecondCounter() < blinkBy)
    {
        pumpMessages(Editor::timerIntervalMs);
        frame.tick();
        blinked = blinked || A::isBlinking(*editor);
        if (A::isBlinking(*editor))
        {
            EXPECT_TRUE(screenIsFreshPaint(frame)) << "blink " << A::blinkToggles(*editor);
        }
    }
    EXPECT_TRUE(blinked);

    // A scan stopped too soon: the error, its long status text scrolling in the card.
    A::clickScan(*editor);
    driver.playHead.playing = true;
    driver.feedSeconds(0.1);
    A::clickScan(*editor);
    ASSERT_EQ(driver.state(), 7);
    frame.tick();
    EXPECT_TRUE(screenIsFreshPaint(frame)) << "error";
    tickFor(frame, 3200);
    EXPECT_TRUE(screenIsFreshPaint(frame)) << "error, status scrolled";
}

// Ticks, with new audio before each, until a tick's repaint is as asked (true) or a second has
// passed (false).
template <typename Predicate>
bool tickUntil(Frame& frame, ProcessorDriver& driver, Predicate&& isAsAsked)
{
    const auto end = juce::Time::getMillisecondCounter() + 1000;
    while (juce::Time::getMillisecondCounter() < end)
    {
        driver.feedSeconds(0.05);
        const auto painted = frame.tick();
        if (isAsAsked(painted))
            return true;
        juce::Thread::sleep(2);
    }
    return false;
}

TEST(IncrementalPaint, NothingIsPaintedWhileTheHostHidesItsWindow)
{
    ProcessorDriver driver;
    juce::Component host;
    host.setBounds(50, 50, Editor::windowWidth, Editor::windowHeight);
    host.addToDesktop(0);
    host.setVisible(true);
    auto editor = std::make_unique<Editor>(driver.processor);
    Frame frame(*editor, host.getWindowHandle());

    A::clickScan(*editor);
    driver.feedSeconds(1.0);
    EXPECT_FALSE(frame.tick().isEmpty());

    // Our window stays mapped inside the host's, which is gone from the screen. The server
    // tells the editor so a moment after the host's request reaches it.
    host.setVisible(false);
    flushWindowSystem();
    EXPECT_TRUE(tickUntil(
        frame, driver, [&](const juce::RectangleList<int>& painted) { return painted.isEmpty(); }));
    for (int i = 0; i < 10; ++i)
    {
        driver.feedSeconds(0.05);
        EXPECT_TRUE(frame.tick().isEmpty()) << i;
    }

    // Back on screen, the whole window is painted once.
    host.setVisible(true);
    flushWindowSystem();
    EXPECT_TRUE(tickUntil(frame, driver,
                          [&](const juce::RectangleList<int>& painted)
                          { return painted.containsRectangle(editor->getLocalBounds()); }));
    EXPECT_TRUE(screenIsFreshPaint(frame));
}

} // namespace
} // namespace tambrelo::test
