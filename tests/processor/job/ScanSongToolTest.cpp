// The run command's tool on its demo song, as the README runs it.

#include "tests/processor/capture/ScopedUserFolders.h"
#include "tests/processor/job/JobFixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace tambrelo::test
{
namespace
{

TEST(ScanSongToolTest, TheDemoSongComesOutAsADrumMidiFile)
{
    ScopedUserFolders folders;
    const auto output = folders.tmp.getChildFile("drums.mid");

    juce::ChildProcess tool;
    ASSERT_TRUE(
        tool.start(juce::StringArray{TAMBRELO_SCAN_SONG_TOOL, "--feel", "trap", "--fill-style",
                                     "Drum Stop", "--output", output.getFullPathName()}));
    const auto printed = tool.readAllProcessOutput();
    ASSERT_TRUE(tool.waitForProcessToFinish(60'000));
    EXPECT_EQ(tool.getExitCode(), 0u) << printed;

    EXPECT_TRUE(isDrumMidiFile(output)) << printed;
    for (const char* text :
         {"Armed. Press Play in your DAW.", "Listening...", "ANALYZING AUDIO", "GENERATING MIDI",
          "MIDI GENERATED at 120 BPM.", "structure:", "MIDI file: "})
        EXPECT_TRUE(printed.contains(text)) << text << "\n" << printed;
    EXPECT_TRUE(printed.trimEnd().endsWith(output.getFullPathName())) << printed;
}

TEST(ScanSongToolTest, BadOptionsAreRefused)
{
    // Tempi and metres beyond what a host sends, as well as text that is no number.
    const std::pair<const char*, const char*> cases[] = {
        {"--bpm", "fast"},    {"--bpm", "1000"},    {"--metre", "1/1000000000"},
        {"--metre", "256/4"}, {"--metre", "4/257"}, {"--metre", "0/4"},
    };
    for (const auto& [name, value] : cases)
    {
        juce::ChildProcess tool;
        ASSERT_TRUE(tool.start(juce::StringArray{TAMBRELO_SCAN_SONG_TOOL, name, value}));
        const auto printed = tool.readAllProcessOutput();
        ASSERT_TRUE(tool.waitForProcessToFinish(10'000));
        EXPECT_EQ(tool.getExitCode(), 2u) << name << " " << value;
        EXPECT_TRUE(printed.contains(juce::String("cannot read ") + name + " " + value)) << printed;
    }
}

} // namespace
} // namespace tambrelo::test
