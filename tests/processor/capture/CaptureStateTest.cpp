/*
 * Checks how stored integers map to states and texts: getStatusTextForState gives states 0 to 7
 * their default texts and an empty string for -1 and 8, while captureStateFromInt reads -3 and 8
 * as idle.
 */
#include "processor/capture/CaptureState.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

TEST(CaptureStateTest, EveryStateHasItsDefaultText)
{
    // States 4 and 5 share one text; the last two rows sit just outside the range, one at each
    // end.
    const std::pair<int, const char*> cases[] = {
        {0, "Scan audio -> Generate MIDI."},
        {1, "Armed. Press Play in your DAW."},
        {2, "Listening..."},
        {3, "Analyzing your track..."},
        {4, "Generating drums..."},
        {5, "Generating drums..."},
        {6, "MIDI ready. Hold and drag into your DAW."},
        {7, "Something went wrong. Press Scan Audio to try again."},
        {-1, ""},
        {8, ""},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(getStatusTextForState(state), juce::String(text)) << "state " << state;
}

TEST(CaptureStateTest, StoredValuesOutsideTheMachineReadAsIdle)
{
    EXPECT_EQ(captureStateFromInt(-3), CaptureState::idle);
    EXPECT_EQ(captureStateFromInt(0), CaptureState::idle);
    EXPECT_EQ(captureStateFromInt(2), CaptureState::listening);
    EXPECT_EQ(captureStateFromInt(7), CaptureState::error);
    EXPECT_EQ(captureStateFromInt(8), CaptureState::idle);
}

} // namespace
} // namespace tambrelo
