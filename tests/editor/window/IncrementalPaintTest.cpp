// What the screen shows when each tick paints only what it asked to repaint, against the window
// painted afresh. The editor sits in a frame on the desktop, as in a host's window; the frame
// records the areas its children invalidate and paints only those into a kept screen image,
// clipped to them, as the window system's repaint does.
#include "tests/editor/window/EditorFixture.h"

#include "tests/editor/window/EditorImages.h"

#include <utility>

namespace tambrelo::test
{
namespace
{

using A = EditorAccess;

// Collects the areas invalidated inside a component (its children's included).
class InvalidatedAreas : public juce::CachedComponentImage
{
public:
    explicit InvalidatedAreas(juce::Component& c) : owner(c) {}

    void paint(juce::Graphics& g) override { owner.paintEntireComponent(g, false); }
    bool invalidateAll() override
    {
        areas.add(owner.getLocalBounds());
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        areas.add(area.getIntersection(owner.getLocalBounds()));
        return true;
    }
    void releaseResources() override {}

    juce::RectangleList<int> take() { return std::exchange(areas, {}); }

private:
    juce::Component& owner;
    juce::RectangleList<int> areas;
};

// A host's window around the editor, with the screen as the incremental repaints leave it.
class Frame : public juce::Component
{
public:
    explicit Frame(Editor& e) : editor(e)
    {
        setSize(Editor::windowWidth, Editor::windowHeight);
        addAndMakeVisible(editor);
        invalidated = new InvalidatedAreas(*this);
        setCachedComponentImage(invalidated);
        setTopLeftPosition(60, 60);
        addToDesktop(0);
        setVisible(true);
        pumpMessages(60);

        juce::Graphics g(screen);
        paintEntireComponent(g, true);
        invalidated->take();
    }

    ~Frame() override { removeChildComponent(&editor); }

    // Paints what was invalidated since the last call; returns those areas.
    juce::RectangleList<int> repaintInvalidated()
    {
        const auto areas = invalidated->take();
        if (!areas.isEmpty())
        {
            juce::Graphics g(screen);
            g.reduceClipRegion(areas);
            paintEntireComponent(g, true);
        }
        return areas;
    }

    // One timer tick, then the repaint it asked for.
    juce::RectangleList<int> tick()
    {
        A::tick(editor);
        return repaintInvalidated();
    }

    Editor& editor;
    InvalidatedAreas* invalidated = nullptr; // owned by the component
    juce::Image screen{juce::Image::RGB, Editor::windowWidth, Editor::windowHeight, true,
                       juce::SoftwareImageType()};
};

// The screen equals the window painted afresh, pixel for pixel.
testing::AssertionResult screenIsFreshPaint(Frame& frame)
{
    const auto fresh = paintEditor(frame.editor);
    int differing = 0;
    juce::Point<int> first;
    for (int y = 0; y < fresh.getHeight(); ++y)
        for (int x = 0; x < fresh.getWidth(); ++x)
            if (fresh.getPixelAt(x, y) != frame.screen.getPixelAt(x, y) && differing++ == 0)
                first = {x, y};
    if (differing == 0)
        return testing::AssertionSuccess();
    saveWindowArtefact(frame.screen, "incremental-screen");
    saveWindowArtefact(fresh, "incremental-fresh");
    return testing::AssertionFailure()
           << differing << " pixels differ, the first at " << first.toString();
}

juce::String describe(const juce::RectangleList<int>& areas)
{
    juce::String text;
    for (const auto& r : areas)
        text << r.toString() << "; ";
    return text;
}

TEST(IncrementalPaint, EveryCaptureStateAsAFreshPaintAndNothingWhenNothingChanges)
{
    ProcessorDriver driver;
    auto editor = std::make_unique<Editor>(driver.processor);
    Frame frame(*editor);

    // Idle: after the first tick nothing changes, so nothing is painted.
    frame.tick();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(frame.tick().isEmpty()) << describe(frame.invalidated->take());
    EXPECT_TRUE(screenIsFreshPaint(frame)) << "idle";

    // Armed.
    A::clickScan(*editor);
    frame.repaintInvalidated();
    for (int i = 0; i < 3; ++i)
        frame.tick();
    EXPECT_TRUE(screenIsFreshPaint(frame)) << "armed";

    // Listening: the heat map fills and then scrolls, the sweep and the dots move, the time
    // counts; each tick painted only in part.
    for (int i = 0; i < 300; ++i)
    {
        driver.feedSeconds(0.05);
        frame.tick();
        if (i % 50 == 49)
            EXPECT_TRUE(screenIsFreshPaint(frame)) << "listening, tick " << i;
    }
    ASSERT_EQ(driver.state(), 2);

    // Generating.
    driver.processor.setCaptureState(CaptureState::generating, "GENERATING MIDI");
    for (int i = 0; i < 3; ++i)
        frame.tick();
    EXPECT_TRUE(screenIsFreshPaint(frame)) << "generating";
}

} // namespace
} // namespace tambrelo::test
