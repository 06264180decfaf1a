#pragma once

#include "editor/views/MarqueeText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace tambrelo
{

// What the card shows for a capture state: 0 ready, 1 armed, 2 listening, 3 working (captured,
// queued or generating), 4 MIDI ready, 7 error. Unknown states show as ready.
int displayStateFor(int captureState);

using FlowStateLines = std::array<juce::String, 4>;

// The card's four lines for a capture state and the values the editor hands it.
FlowStateLines flowStateLinesFor(int captureState, const juce::String& hostContext,
                                 const juce::String& statusText, double capturedSeconds);

// The dark four-line status card: where the scan stands and what to do next. Lines too wide for
// the card scroll; every change of text restarts them together. A tick repaints the card when
// its text changes, else only the lines that scrolled a pixel.
class FlowStateView : public juce::Component
{
public:
    static constexpr const char* noHostContextText = "-- BPM - --/--";

    FlowStateView();

    // Called on every editor tick; repaints what changed. Also the time at which the scrolling
    // lines are drawn.
    void setState(int newState, const juce::String& newHostContext,
                  const juce::String& newStatusText, double newCapturedSeconds);

    // The rectangles of lines 1 to 4 for a card of the given size.
    static std::array<juce::Rectangle<int>, 4> lineAreas(int width, int height);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    // Takes the lines of the held values and the time now; repaints what they change.
    void showLines(bool wholeCard);

    int state = 0;
    juce::String hostContext{noHostContextText};
    juce::String statusText;
    double capturedSeconds = 0.0;

    FlowStateLines lines;
    juce::int64 linesChangedMs = 0;
    juce::int64 nowMs = 0; // the wall clock of the last tick, at which the lines are drawn
    std::array<MarqueeLine, 4> lineLayouts; // the lines laid out once per change of text
    std::array<int, 4> lineShifts{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FlowStateView)
};

} // namespace tambrelo
