/*
 * Tests for preparing the copy of the generated MIDI file that is handed out for a drag, and for
 * the whole-or-nothing file copy beneath it. Each call gets the parent folder, the source, the
 * previous copy in dragCopy and an out file. The tests check the result, that each new copy
 * replaces the previous one, which copies are left in the capture folder, and the log lines
 * written.
 */
#include "processor/job/MidiDragCopy.h"

#include "tests/processor/capture/ScopedUserFolders.h"
#include "tests/processor/job/LogMessages.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

class MidiDragCopyTest : public ::testing::Test
{
protected:
    test::ScopedUserFolders folders;
    juce::File parent = folders.tmp;
    juce::File midi = folders.tmp.getChildFile("generated.mid");
    // dragCopy holds the copy the last call made, which the next call replaces. out receives the
    // new copy, or an empty File when the drag is blocked.
    juce::File dragCopy, out;

    // Finds copies by their name pattern in the capture folder, so a previous copy left behind
    // would raise the count.
    juce::Array<juce::File> copies() const
    {
        return folders.captureFolder().findChildFiles(juce::File::findFiles, false,
                                                      "quorvalent_drag_*.mid");
    }
};

TEST_F(MidiDragCopyTest, NoSourceBlocksTheDrag)
{
    // A default File and an existing zero-byte file are both blocked, each with the same log line,
    // and neither leaves a copy.
    EXPECT_FALSE(prepareMidiDragCopyIn(parent, juce::File(), dragCopy, out));
    ASSERT_TRUE(midi.create()); // empty
    EXPECT_FALSE(prepareMidiDragCopyIn(parent, midi, dragCopy, out));
    EXPECT_EQ(out, juce::File());
    EXPECT_TRUE(copies().isEmpty());
    EXPECT_EQ(test::logMessages(),
              juce::StringArray({"MIDI drag blocked: source MIDI file is missing or empty.",
                                 "MIDI drag blocked: source MIDI file is missing or empty."}));
}

TEST_F(MidiDragCopyTest, EachDragReplacesThePreviousCopy)
{
    ASSERT_TRUE(midi.replaceWithText("MThd fake midi bytes"));

    ASSERT_TRUE(prepareMidiDragCopyIn(parent, midi, dragCopy, out));
    const auto first = out;
    EXPECT_EQ(first, dragCopy);
    EXPECT_TRUE(first.hasIdenticalContentTo(midi));
    EXPECT_TRUE(first.getFileName().startsWith("quorvalent_drag_"));

    juce::Thread::sleep(2); // a new millisecond, so a new name
    ASSERT_TRUE(prepareMidiDragCopyIn(parent, midi, dragCopy, out));
    EXPECT_NE(out, first);
    EXPECT_FALSE(first.exists());
    EXPECT_EQ(copies().size(), 1);

    EXPECT_TRUE(midi.existsAsFile()); // the source is never handed out or touched

    const auto log = test::logMessages();
    ASSERT_GE(log.size(), 2);
    // The source text is 20 bytes long, so the log reports bytes=20 for the first copy.
    EXPECT_EQ(log[0], "MIDI drag prepared: file=" + first.getFileName() + ", bytes=20");
}

// Two instances preparing drags at once, mostly within one millisecond: each copy keeps its
// own name and bytes, and each new copy replaces only its own instance's previous one.
TEST_F(MidiDragCopyTest, CopiesOfTwoInstancesNeverShareAName)
{
    const auto otherMidi = folders.tmp.getChildFile("other.mid");
    ASSERT_TRUE(midi.replaceWithText("MThd ours"));
    ASSERT_TRUE(otherMidi.replaceWithText("MThd theirs"));
    juce::File otherCopy, otherOut;
    // Three rounds: if a call removed the other instance's copy or kept its own previous one, the
    // count would not stay at two.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(prepareMidiDragCopyIn(parent, midi, dragCopy, out));
        ASSERT_TRUE(prepareMidiDragCopyIn(parent, otherMidi, otherCopy, otherOut));
        EXPECT_NE(out, otherOut);
        EXPECT_TRUE(out.hasIdenticalContentTo(midi));
        EXPECT_TRUE(otherOut.hasIdenticalContentTo(otherMidi));
        EXPECT_EQ(copies().size(), 2);
    }
}

TEST_F(MidiDragCopyTest, AnUnwritableFolderLeavesNoCopy)
{
    ASSERT_TRUE(midi.replaceWithText("MThd"));
    // A plain file stands where the capture folder goes, so the copy cannot be created there.
    ASSERT_TRUE(folders.captureFolder().replaceWithText("a file where the folder should be"));
    // The previous copy is set up so the test can show that it is removed even when no new copy is
    // made.
    dragCopy = folders.tmp.getChildFile("previous.mid");
    ASSERT_TRUE(dragCopy.replaceWithText("old copy"));
    const auto previous = dragCopy;

    EXPECT_FALSE(prepareMidiDragCopyIn(parent, midi, dragCopy, out));
    EXPECT_EQ(dragCopy, juce::File());
    EXPECT_EQ(out, juce::File());
    EXPECT_FALSE(previous.exists());
    EXPECT_EQ(test::logMessages().strings.getLast(),
              "MIDI drag blocked: could not create drag copy.");
}

TEST(CopyFileCompletely, CopiesOrLeavesNothing)
{
    test::TempFolder folder;
    const auto source = folder.file("a.mid");
    const auto target = folder.file("b.mid");
    ASSERT_TRUE(source.replaceWithText("0123456789"));
    ASSERT_TRUE(target.replaceWithText("older, longer content"));

    EXPECT_TRUE(copyFileCompletely(source, target));
    EXPECT_TRUE(target.hasIdenticalContentTo(source));

    // A missing source fails and leaves no target at all, not the earlier content.
    EXPECT_FALSE(copyFileCompletely(folder.file("missing.mid"), target));
    EXPECT_FALSE(target.exists());

    // A target that cannot be replaced (a folder) is refused.
    const auto folderTarget = folder.file("sub");
    ASSERT_TRUE(folderTarget.getChildFile("inside").create());
    EXPECT_FALSE(copyFileCompletely(source, folderTarget));
    // b.mid was removed, and sub is a folder, which findFiles does not count.
    EXPECT_EQ(folder.path().findChildFiles(juce::File::findFiles, false).size(), 1); // only a.mid
}

} // namespace
} // namespace tambrelo
