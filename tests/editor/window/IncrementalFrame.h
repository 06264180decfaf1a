#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace tambrelo::test
{

// A host's window around a component, on the desktop, with the screen as its repaints leave it:
// the areas that the component and its children invalidate are collected, and each
// repaintInvalidated() paints only those, clipped to them, into the kept screen image, as the
// window system's repaint does.
class IncrementalFrame : public juce::Component
{
public:
    // On the desktop at the position, or inside a native window of the host's when one is given.
    IncrementalFrame(juce::Component& c, juce::Point<int> position, void* nativeParent = nullptr)
        : content(c)
    {
        setSize(content.getWidth(), content.getHeight());
        addAndMakeVisible(content);
        invalidated = new InvalidatedAreas(*this);
        setCachedComponentImage(invalidated);
        setTopLeftPosition(position);
        addToDesktop(0, nativeParent);
        setVisible(true);
        const auto shownBy = juce::Time::getMillisecondCounter() + 60;
        while (juce::Time::getMillisecondCounter() < shownBy)
            if (!juce::dispatchNextMessageOnSystemQueue(true))
                juce::Thread::sleep(1);

        screenImage =
            juce::Image(juce::Image::RGB, getWidth(), getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(screenImage);
        paintEntireComponent(g, true);
        invalidated->take();
    }

    ~IncrementalFrame() override { removeChildComponent(&content); }

    // Paints what was invalidated since the last call; returns those areas.
    juce::RectangleList<int> repaintInvalidated()
    {
        const auto areas = invalidated->take();
        if (!areas.isEmpty())
        {
            juce::Graphics g(screenImage);
            g.reduceClipRegion(areas);
            paintEntireComponent(g, true);
        }
        return areas;
    }

    // The areas invalidated since the last repaint, without painting them.
    juce::RectangleList<int> pendingAreas() const { return invalidated->areas; }

    const juce::Image& screen() const noexcept { return screenImage; }

private:
    // Collects the areas invalidated inside the frame (its children's included).
    struct InvalidatedAreas : juce::CachedComponentImage
    {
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

        juce::Component& owner;
        juce::RectangleList<int> areas;
    };

    juce::Component& content;
    InvalidatedAreas* invalidated = nullptr; // owned by the component
    juce::Image screenImage;
};

} // namespace tambrelo::test
