// The run command's tool on its demo song, as the README runs it.

#include "tests/engine/analysis/WavBytes.h"
#include "tests/processor/capture/ScopedUserFolders.h"
#include "tests/processor/job/JobFixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace tambrelo::test
{
namespace
{

// The status texts of a scan of the demo song, in order. Those that hold until the tool acts
// again always show; the job's stages in between can be over before it looks again.
struct ScanStatus
{
    const char* text;
    bool alwaysSeen;
};
constexpr ScanStatus scanStatuses[] = {
    {"Armed. Press Play in your DAW.", true},
    {"Listening...", true},
    {"Analyzing your track...", true},
    {"Generating drums...", false},
    {"ANALYZING AUDIO", false},
    {"GENERATING MIDI", false},
    {"MIDI GENERATED at 120 BPM. Hold and drag into your DAW.", true},
};

// The texts of the tool's "[  0.12 s] text" lines.
juce::StringArray shownStatuses(const juce::String& printed)
{
    juce::StringArray lines, statuses;
    lines.addLines(printed);
    for (const auto& line : lines)
        if (line.startsWith("[") && line.contains(" s] "))
            statuses.add(line.fromFirstOccurrenceOf(" s] ", false, false));
    return statuses;
}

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

    // Each shown status once and in order; none of those that cannot pass unseen left out.
    const auto end = std::end(scanStatuses);
    auto next = std::begin(scanStatuses);
    for (const auto& shown : shownStatuses(printed))
    {
        for (; next != end && shown != next->text; ++next)
            EXPECT_FALSE(next->alwaysSeen) << "missing: " << next->text << "\n" << printed;
        ASSERT_NE(next, end) << "unexpected or out of order: " << shown << "\n" << printed;
        ++next;
    }
    for (; next != end; ++next)
        EXPECT_FALSE(next->alwaysSeen) << "missing: " << next->text << "\n" << printed;

    for (const char* text : {"structure:", "MIDI file: "})
        EXPECT_TRUE(printed.contains(text)) << text << "\n" << printed;
    EXPECT_TRUE(printed.trimEnd().endsWith(output.getFullPathName())) << printed;
}

TEST(ScanSongToolTest, ASongWhoseHeaderClaimsGigabytesPlaysWhatItHolds)
{
    // Two seconds of tone behind a data chunk that claims 4 GB: sized by the claim, the song
    // buffer alone would take 16 GB.
    ScopedUserFolders folders;
    const auto song = folders.tmp.getChildFile("song.wav");
    const auto output = folders.tmp.getChildFile("drums.mid");
    ASSERT_TRUE(writeBytes(
        song,
        riffWave(chunk("fmt ", pcmFormat(1, 48000)) +
                 chunk("data", toneBars(48000.0, 0.5, {0.5f, 0.5f, 0.5f, 0.5f}), 0xfffffff0))));

    juce::ChildProcess tool;
    ASSERT_TRUE(
        tool.start(juce::StringArray{TAMBRELO_SCAN_SONG_TOOL, "--input", song.getFullPathName(),
                                     "--output", output.getFullPathName()}));
    const auto printed = tool.readAllProcessOutput();
    ASSERT_TRUE(tool.waitForProcessToFinish(60'000));
    EXPECT_EQ(tool.getExitCode(), 0u) << printed;
    EXPECT_TRUE(printed.contains("Song: song.wav, 2.0 seconds at 48000 Hz")) << printed;
    EXPECT_TRUE(isDrumMidiFile(output)) << printed;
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
