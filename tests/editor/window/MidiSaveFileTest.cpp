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

TEST(MidiSaveFile, WritesANewFileAndReplacesAnEarlierOneWhole)
{
    test::TempFolder folder;
    const auto source = folder.file("drag.mid");
    writeText(source, "MThd new drums");

    const auto fresh = folder.file("fresh.mid");
    ASSERT_TRUE(writeFileReplacing(source, fresh));
    EXPECT_EQ(fresh.loadFileAsString(), "MThd new drums");

    const auto earlier = folder.file("earlier.mid");
    writeText(earlier, "an earlier and much longer take of the drums");
    ASSERT_TRUE(writeFileReplacing(source, earlier));
    EXPECT_EQ(earlier.loadFileAsString(), "MThd new drums");

    // No temporary sibling is left behind.
    EXPECT_EQ(folder.path().getNumberOfChildFiles(
                  juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"),
              3);
    EXPECT_EQ(folder.path().getNumberOfChildFiles(juce::File::findFiles, "*"), 3);
}

TEST(MidiSaveFile, AFailureLeavesTheEarlierFileAndNoPartialOne)
{
    test::TempFolder folder;
    const auto earlier = folder.file("earlier.mid");
    writeText(earlier, "earlier take");

    // Missing or empty source: nothing is touched.
    EXPECT_FALSE(writeFileReplacing(folder.file("gone.mid"), earlier));
    const auto empty = folder.file("empty.mid");
    ASSERT_TRUE(empty.create());
    EXPECT_FALSE(writeFileReplacing(empty, earlier));
    EXPECT_EQ(earlier.loadFileAsString(), "earlier take");

    // A folder in the way is not replaced.
    const auto source = folder.file("drag.mid");
    writeText(source, "MThd");
    const auto blocked = folder.file("blocked.mid");
    ASSERT_TRUE(blocked.createDirectory());
    EXPECT_FALSE(writeFileReplacing(source, blocked));
    EXPECT_TRUE(blocked.isDirectory());

    // A folder that cannot be written: the earlier file stays and no temporary is left.
    const auto locked = folder.path().getChildFile("locked");
    ASSERT_TRUE(locked.createDirectory());
    const auto lockedEarlier = locked.getChildFile("take.mid");
    writeText(lockedEarlier, "earlier take");
    ASSERT_TRUE(locked.setReadOnly(true));
    if (!locked.getChildFile("probe").create()) // root ignores permissions
    {
        EXPECT_FALSE(writeFileReplacing(source, lockedEarlier));
        EXPECT_EQ(lockedEarlier.loadFileAsString(), "earlier take");
        EXPECT_EQ(locked.getNumberOfChildFiles(juce::File::findFiles, "*"), 1);
    }
    locked.setReadOnly(false);
}

} // namespace
} // namespace tambrelo
