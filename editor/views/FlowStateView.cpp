/*
 * Maps a capture state to one of six display codes, then to four lines of card text, and draws
 * them on a dark card split by a one-pixel divider. setState stores the editor's values on every
 * tick, and resized reacts to a new size; both go through showLines. showLines rebuilds the
 * MarqueeLine layouts only when the text differs from the held lines, restarting every line's
 * scroll clock at once. It then compares each line's whole-pixel marquee shift with the last one
 * to choose between repainting one line's area and repainting the whole card. paint draws from
 * what showLines stored (lines, layouts, change time and tick time), so it shows the state as of
 * the last tick.
 */
#include "editor/views/FlowStateView.h"

#include "editor/look/Fonts.h"
#include "editor/look/Palette.h"
#include "editor/look/SharedTexts.h"
#include "editor/views/MarqueeText.h"
#include "processor/capture/CaptureState.h"

#include <algorithm>

namespace tambrelo
{

namespace
{
constexpr int readyDisplay = 0;
constexpr int armedDisplay = 1;
constexpr int listeningDisplay = 2;
constexpr int workingDisplay = 3;
constexpr int midiReadyDisplay = 4;
constexpr int errorDisplay = 7;

constexpr float lineFontHeight = 13.2f;
constexpr int textInset = 15;
constexpr int firstLineTop = 14;
constexpr int lowerLinesGap = 15; // below the divider
constexpr int maxLineHeight = 20;
constexpr juce::uint8 dividerAlpha = 0x4c;

// Shared by the working, MIDI-ready and error lines, so the captured duration reads the same in
// each of them.
juce::String capturedLine(double capturedSeconds)
{
    return timeText(capturedSeconds) + " CAPTURED";
}
} // namespace

int displayStateFor(int captureState)
{
    // Analyzing, queued generation and generating share the working display; idle breaks out of
    // the switch to the ready return below.
    switch (captureStateFromInt(captureState))
    {
    case CaptureState::armed:
        return armedDisplay;
    case CaptureState::listening:
        return listeningDisplay;
    case CaptureState::analyzing:
    case CaptureState::generatingQueued:
    case CaptureState::generating:
        return workingDisplay;
    case CaptureState::ready:
        return midiReadyDisplay;
    case CaptureState::error:
        return errorDisplay;
    case CaptureState::idle:
        break;
    }
    return readyDisplay;
}

FlowStateLines flowStateLinesFor(int captureState, const juce::String& hostContext,
                                 const juce::String& statusText, double capturedSeconds)
{
    switch (displayStateFor(captureState))
    {
    case armedDisplay:
        return {waitingForAudioText, "SCAN ARMED", "PLAY THE FULL MIX", hostContext.toUpperCase()};
    case listeningDisplay:
        return {recTimeText(capturedSeconds), "CAPTURING AUDIO", "STOP CAPTURE WHEN DONE",
                "AUTO-STOPS ON SILENCE"};
    case workingDisplay:
        return {analyzingText, capturedLine(capturedSeconds), "BUILDING MIDI",
                hostContext.toUpperCase()};
    case midiReadyDisplay:
        return {"MIDI READY", capturedLine(capturedSeconds), "DRAG OR SAVE MIDI",
                "TWEAK, REGENERATE"};
    case errorDisplay:
        return {"ERROR",
                statusText.isEmpty() ? juce::String("TRY AGAIN") : statusText.toUpperCase(),
                "CHECK AUDIO", capturedLine(capturedSeconds)};
    default:
        return {"READY TO SCAN", "PRESS SCAN AUDIO", "PLAY THE FULL MIX", "AUTO-STOPS ON SILENCE"};
    }
}

FlowStateView::FlowStateView()
{
    // The card only displays, so mouse clicks pass through it and its children.
    setInterceptsMouseClicks(false, false);
    // Every paint covers the whole view: the window need not paint what lies beneath it.
    setOpaque(true);
    // lines starts as four empty strings, so this first call lays out the lines for the initial
    // state.
    showLines(true);
}

void FlowStateView::setState(int newState, const juce::String& newHostContext,
                             const juce::String& newStatusText, double newCapturedSeconds)
{
    state = newState;
    // An empty context falls back to the dashed placeholder, so the armed and working cards never
    // show a blank fourth line.
    hostContext = newHostContext.isEmpty() ? juce::String(noHostContextText) : newHostContext;
    statusText = newStatusText;
    capturedSeconds = newCapturedSeconds;
    // false: only a line whose text or scroll pixel changed is repainted, which keeps each tick
    // cheap.
    showLines(false);
}

void FlowStateView::resized()
{
    // A new size changes the line areas and so each line's overflow; the whole card is repainted.
    showLines(true);
}

void FlowStateView::showLines(bool wholeCard)
{
    // The tick time is stored, so paint draws the scroll at the offset compared here and not at
    // whatever moment the paint runs.
    nowMs = juce::Time::currentTimeMillis();
    const FlowStateLines current =
        flowStateLinesFor(state, hostContext, statusText, capturedSeconds);
    const bool textChanged = current != lines;
    if (textChanged)
    {
        lines = current;
        // One shared start time keeps all four lines' scroll cycles in step after any change.
        linesChangedMs = nowMs;
        for (size_t i = 0; i < lines.size(); ++i)
            lineLayouts[i] = MarqueeLine(monoFont(lineFontHeight), lines[i]);
    }

    const auto areas = lineAreas(getWidth(), getHeight());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const int shift =
            marqueeShift(lineLayouts[i].getWidth(), areas[i].getWidth(), linesChangedMs, nowMs);
        // When a full repaint follows anyway, the per-line repaint is skipped. lineShifts is still
        // updated in every case, so the next tick compares against the drawn shift.
        if (shift != lineShifts[i] && !textChanged && !wholeCard)
            repaint(areas[i]);
        lineShifts[i] = shift;
    }
    if (textChanged || wholeCard)
        repaint();
}

std::array<juce::Rectangle<int>, 4> FlowStateView::lineAreas(int width, int height)
{
    const int h2 = height / 2;
    const int tw = std::max(width - 2 * textInset, 0);
    const int a = std::min(h2 - 16, maxLineHeight);
    const int lowerSpace = std::max(height - 28, 0);
    const int b = std::min(lowerSpace, maxLineHeight);

    return {
        juce::Rectangle<int>(textInset, firstLineTop, tw, a),
        juce::Rectangle<int>(textInset, firstLineTop + a, tw, std::min(h2 - 16 - a, maxLineHeight)),
        juce::Rectangle<int>(textInset, h2 + lowerLinesGap, tw, b),
        juce::Rectangle<int>(textInset, h2 + lowerLinesGap + b, tw,
                             std::min(lowerSpace - b, maxLineHeight))};
}

void FlowStateView::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int h2 = h / 2;

    // Keeps the fill and the lines within the card's bounds even when the context's clip is
    // larger.
    g.reduceClipRegion(0, 0, w, h);
    g.fillAll(flowCardColour);

    if (w > 0)
    {
        g.setColour(whiteColour.withAlpha(dividerAlpha));
        g.fillRect(0, h2, w, 1);
    }

    g.setColour(textColour);

    const auto areas = lineAreas(w, h);
    // Both times come from showLines, so each drawn offset is the shift it compared.
    for (size_t i = 0; i < lines.size(); ++i)
        drawMarqueeText(g, lineLayouts[i], areas[i], juce::Justification::centredLeft,
                        linesChangedMs, nowMs);
}

} // namespace tambrelo
