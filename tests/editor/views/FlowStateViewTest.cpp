/*
 * Tests the flow-state card. Raw state numbers fold into display states, and each state shows four
 * text lines. The line areas of a 216 by 166 card are fixed, and painted pixels are checked in
 * several states. displayStateFor and flowStateLinesFor are pure functions. The paint fixture
 * drives FlowStateView::setState and saves each image as an artefact.
 */
#include "editor/views/FlowStateView.h"

#include "editor/look/Palette.h"
#include "editor/look/SharedTexts.h"
#include "tests/editor/views/ViewImages.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

TEST(FlowStateDisplay, StatesMapToTheirCards)
{
    // States 3 to 5 share display 3, and 8 and -1 both fall back to display 0.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3},
                                         {5, 3}, {6, 4}, {7, 7}, {8, 0}, {-1, 0}};
    for (const auto& [state, display] : cases)
        EXPECT_EQ(displayStateFor(state), display) << state;
}

TEST(FlowStateLines, EachStateHasItsFourLines)
{
    const juce::String host = "128 bpm - 4/4";
    struct Case
    {
        int state;
        FlowStateLines lines;
    };
    // 65.9 s shows as REC 01:05 while capturing and as 1:06 CAPTURED afterwards, so the recording
    // clock truncates and the captured length rounds. The host and error texts appear upper-cased,
    // and state 42 shows the state 0 lines.
    const Case cases[] = {
        {0, {"READY TO SCAN", "PRESS SCAN AUDIO", "PLAY THE FULL MIX", "AUTO-STOPS ON SILENCE"}},
        {1, {waitingForAudioText, "SCAN ARMED", "PLAY THE FULL MIX", "128 BPM - 4/4"}},
        {2, {"REC 01:05", "CAPTURING AUDIO", "STOP CAPTURE WHEN DONE", "AUTO-STOPS ON SILENCE"}},
        {3, {analyzingText, "1:06 CAPTURED", "BUILDING MIDI", "128 BPM - 4/4"}},
        {4, {analyzingText, "1:06 CAPTURED", "BUILDING MIDI", "128 BPM - 4/4"}},
        {5, {analyzingText, "1:06 CAPTURED", "BUILDING MIDI", "128 BPM - 4/4"}},
        {6, {"MIDI READY", "1:06 CAPTURED", "DRAG OR SAVE MIDI", "TWEAK, REGENERATE"}},
        {7, {"ERROR", "DISK FULL", "CHECK AUDIO", "1:06 CAPTURED"}},
        {42, {"READY TO SCAN", "PRESS SCAN AUDIO", "PLAY THE FULL MIX", "AUTO-STOPS ON SILENCE"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flowStateLinesFor(c.state, host, "Disk full", 65.9), c.lines) << c.state;

    // An empty error text falls back to TRY AGAIN on the second line.
    EXPECT_EQ(flowStateLinesFor(7, host, {}, 0.0)[1], "TRY AGAIN");
}

TEST(FlowStateLines, ListeningCountsWholeSecondsAndKeepsTheRest)
{
    // 9.99 s still reads 00:09 and 10.0 s reads 00:10; only the first line depends on the time.
    const auto early = flowStateLinesFor(2, {}, {}, 9.99);
    const auto later = flowStateLinesFor(2, {}, {}, 10.0);
    EXPECT_EQ(early[0], "REC 00:09");
    EXPECT_EQ(later[0], "REC 00:10");
    EXPECT_TRUE(std::equal(early.begin() + 1, early.end(), later.begin() + 1));
}

TEST(FlowStateView, LineAreasOfTheEditorsCard)
{
    // In a 216 by 166 card the lines are 186 wide with 15 px on each side (15 + 186 + 15 = 216).
    // They form two pairs of 20 px lines, starting at y 14 and y 98.
    const auto areas = FlowStateView::lineAreas(216, 166);
    EXPECT_EQ(areas[0], juce::Rectangle<int>(15, 14, 186, 20));
    EXPECT_EQ(areas[1], juce::Rectangle<int>(15, 34, 186, 20));
    EXPECT_EQ(areas[2], juce::Rectangle<int>(15, 98, 186, 20));
    EXPECT_EQ(areas[3], juce::Rectangle<int>(15, 118, 186, 20));

    // A small card leaves the lower lines no height, so they draw nothing.
    const auto tiny = FlowStateView::lineAreas(20, 30);
    EXPECT_EQ(tiny[0].getWidth(), 0);
    EXPECT_LE(tiny[1].getHeight(), 0);
    EXPECT_EQ(tiny[3].getHeight(), 0);
}

class FlowStateViewPaint : public testing::Test
{
protected:
    FlowStateViewPaint() { view.setSize(216, 166); }

    juce::Image paintState(int state, const juce::String& status, const juce::String& name)
    {
        view.setState(state, {}, status, 65.9);
        auto image = test::paintView(view);
        test::saveArtefact(image, "flow-state-" + name);
        return image;
    }

    FlowStateView view;
};

TEST_F(FlowStateViewPaint, CardDividerAndFourLinesInEveryState)
{
    const std::pair<int, const char*> states[] = {{0, "ready"},      {1, "armed"},
                                                  {2, "listening"},  {5, "working"},
                                                  {6, "midi-ready"}, {7, "error"}};
    // The divider is white at alpha 0x4c over the card colour, on row 83, with plain card on row
    // 82 above it.
    const auto divider = test::over(flowCardColour, whiteColour.withAlpha(juce::uint8(0x4c)));
    for (const auto& [state, name] : states)
    {
        const auto image = paintState(state,
                                      "Capture was too short. Play a little longer, "
                                      "then scan again.",
                                      name);
        EXPECT_TRUE(test::pixelNear(image, 3, 3, flowCardColour)) << name;
        EXPECT_TRUE(test::pixelNear(image, 212, 160, flowCardColour)) << name;
        EXPECT_TRUE(test::pixelNear(image, 5, 83, divider)) << name;
        EXPECT_TRUE(test::pixelNear(image, 5, 82, flowCardColour)) << name;
        // Each of the four line areas must hold more than 20 pixels unlike the card, so every line
        // draws something in every listed state.
        for (const auto& area : FlowStateView::lineAreas(216, 166))
            EXPECT_GT(test::pixelsUnlike(image, area, flowCardColour), 20) << name;
        // Nothing is drawn in the margins beside the lines.
        EXPECT_EQ(test::pixelsUnlike(image, {201, 14, 15, 69}, flowCardColour, 2), 0) << name;
        // The same right margin below the divider, rows 84 to 137.
        EXPECT_EQ(test::pixelsUnlike(image, {201, 84, 15, 54}, flowCardColour, 2), 0) << name;
    }
}

// A blank host text in the armed state draws the same fourth line as passing noHostContextText
// explicitly, and that line is not empty.
TEST_F(FlowStateViewPaint, EmptyHostContextShowsPlaceholder)
{
    view.setState(1, {}, {}, 0.0);
    const auto withPlaceholder = test::paintView(view);
    view.setState(1, FlowStateView::noHostContextText, {}, 0.0);
    const auto explicitText = test::paintView(view);
    const juce::Rectangle<int> line4 = FlowStateView::lineAreas(216, 166)[3];
    EXPECT_TRUE(test::sameImages(withPlaceholder, explicitText, line4));
    EXPECT_GT(test::pixelsUnlike(withPlaceholder, line4, flowCardColour), 20);
}

} // namespace
} // namespace tambrelo
