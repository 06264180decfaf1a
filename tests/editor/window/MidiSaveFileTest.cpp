/*
 * Checks two rules for saving MIDI. The chosen name gets a .mid extension unless it already has
 * one in either case. A replace confirmation is asked for only when that renaming changed the
 * typed name and the renamed file already exists.
 */
#include "editor/window/MidiSaveFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

void writeText(const juce::File& file, const juce::String& text)
{
    ASSERT_TRUE(file.replaceWithText(text));
}

TEST(MidiSaveFile, ChosenNamesEndInMid)
{
    test::TempFolder folder;
    EXPECT_EQ(midiSaveTarget(folder.file("song")), folder.file("song.mid"));
    EXPECT_EQ(midiSaveTarget(folder.file("song.MID")), folder.file("song.MID"));
    EXPECT_EQ(midiSaveTarget(folder.file("song.mid")), folder.file("song.mid"));
    // Another extension is replaced, not appended. Only the part after the last dot counts, so
    // my.song.txt becomes my.song.mid.
    EXPECT_EQ(midiSaveTarget(folder.file("song.txt")), folder.file("song.mid"));
    EXPECT_EQ(midiSaveTarget(folder.file("my.song.txt")), folder.file("my.song.mid"));
}

TEST(MidiSaveFile, OnlyAnExistingRenamedTargetNeedsConfirmation)
{
    test::TempFolder folder;
    const auto typed = folder.file("song");
    const auto renamed = folder.file("song.mid");

    // The dialog itself warned about the typed name.
    EXPECT_FALSE(saveNeedsReplaceConfirmation(renamed, renamed));
    EXPECT_FALSE(saveNeedsReplaceConfirmation(typed, renamed));

    writeText(renamed, "earlier take");
    EXPECT_TRUE(saveNeedsReplaceConfirmation(typed, renamed));
    EXPECT_FALSE(saveNeedsReplaceConfirmation(renamed, renamed));
}

} // namespace
} // namespace tambrelo
