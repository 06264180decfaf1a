// SAVE MIDI...'s read of the generated part.
#include "processor/PluginProcessor.h"

#include "tests/processor/capture/ProcessorHarness.h"
#include "tests/processor/capture/ScopedUserFolders.h"
#include "tests/processor/job/LogMessages.h"

#include <gtest/gtest.h>

namespace tambrelo::test
{
namespace
{

TEST(MidiSaveTest, TheSaveTakesTheGeneratedBytesAndNeedsNoCopy)
{
    // The bytes of the generated file as they are, with no drag copy made; none (and the drag's
    // line for a missing source) when there is no file, or it is empty.
    ScopedUserFolders folders;
    QuorvalentCadrilloAudioProcessor processor;
    const auto midi = folders.tmp.getChildFile("generated.mid");
    juce::MemoryBlock out("unchanged", 9);

    EXPECT_FALSE(processor.readGeneratedMidi(out));
    ASSERT_TRUE(midi.create());
    ProcessorAccess::setFiles(processor, {{}, midi, {}});
    EXPECT_FALSE(processor.readGeneratedMidi(out));
    EXPECT_EQ(out.toString(), "unchanged");

    ASSERT_TRUE(midi.replaceWithText("MThd part"));
    ASSERT_TRUE(processor.readGeneratedMidi(out));
    EXPECT_EQ(out.toString(), "MThd part");
    EXPECT_EQ(ProcessorAccess::files(processor).dragCopy, juce::File());
    EXPECT_FALSE(folders.captureFolder().exists() &&
                 folders.captureFolder().getNumberOfChildFiles(juce::File::findFiles) > 0);
    EXPECT_EQ(logMessages(),
              juce::StringArray({"MIDI drag blocked: source MIDI file is missing or empty.",
                                 "MIDI drag blocked: source MIDI file is missing or empty."}));
}

} // namespace
} // namespace tambrelo::test
