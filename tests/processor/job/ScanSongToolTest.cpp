// The run command's tool on its demo song, as the README runs it.

#include "tests/engine/analysis/WavBytes.h"
#include "tests/processor/capture/ScopedUserFolders.h"
#include "tests/processor/job/JobFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#if JUCE_LINUX
#include "tests/support/RawProcess.h"

#include <fcntl.h>
#endif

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

struct ToolRun
{
    juce::uint32 exitCode;
    juce::String printed;
};

// The tool run to its end with these arguments.
ToolRun scanSong(juce::StringArray args, int timeoutMs = 60'000)
{
    args.insert(0, TAMBRELO_SCAN_SONG_TOOL);
    juce::ChildProcess tool;
    if (!tool.start(args))
        return {~0u, "could not start"};
    const auto printed = tool.readAllProcessOutput();
    if (!tool.waitForProcessToFinish(timeoutMs))
        return {~0u, "did not finish:\n" + printed};
    return {tool.getExitCode(), printed};
}

// A scan that says it plays `song` (its first line) and writes a drum part to `output`.
void expectDrumsFrom(const juce::StringArray& args, const juce::File& output, const char* song)
{
    const auto [exitCode, printed] = scanSong(args);
    EXPECT_EQ(exitCode, 0u) << printed;
    EXPECT_TRUE(printed.startsWith(juce::String("Song: ") + song)) << printed;
    EXPECT_TRUE(isDrumMidiFile(output)) << printed;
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

    expectDrumsFrom({"--input", song.getFullPathName(), "--output", output.getFullPathName()},
                    output, "song.wav, 2.0 seconds at 48000 Hz");
}

TEST(ScanSongToolTest, ASongLongerThanAnyBufferIsPlayedAsItIsRead)
{
    // Four seconds of tone, then silence, in 5 GB of 16-bit audio (written sparse): 2.5e9
    // samples, more than one buffer can index, and 10 GB as floats. Played block by block, the
    // capture ends on the silence.
    ScopedUserFolders folders;
    const auto song = folders.tmp.getChildFile("long.wav");
    const auto output = folders.tmp.getChildFile("drums.mid");
    constexpr std::uint64_t dataBytes = 5'000'000'000ull;
    const auto tone = toneBars(8000.0, 0.5, std::vector<float>(8, 0.5f));
    const auto head =
        rf64Wave(chunk("fmt ", pcmFormat(1, 8000)) + "data" + le32(0xffffffffu), dataBytes);
    ASSERT_TRUE(writeBytes(song, head + tone));
    {
        juce::FileOutputStream stream(song);
        ASSERT_TRUE(stream.openedOk());
        ASSERT_TRUE(stream.setPosition((juce::int64)(head.size() + dataBytes - 1)));
        ASSERT_TRUE(stream.writeByte(0));
    }

    expectDrumsFrom({"--input", song.getFullPathName(), "--output", output.getFullPathName()},
                    output, "long.wav, 312500.0 seconds at 8000 Hz");
}

TEST(ScanSongToolTest, ASilentSongEndsWithWhy)
{
    // Nothing to hear: the capture never starts, and the tool says so rather than wait.
    ScopedUserFolders folders;
    const auto song = folders.tmp.getChildFile("silence.wav");
    ASSERT_TRUE(writeBytes(song, riffWave(chunk("fmt ", pcmFormat(1, 8000)) +
                                          chunk("data", std::string(16000, '\0')))));
    const auto [exitCode, printed] =
        scanSong({"--input", song.getFullPathName(), "--output",
                  folders.tmp.getChildFile("drums.mid").getFullPathName()});
    EXPECT_EQ(exitCode, 1u) << printed;
    EXPECT_TRUE(shownStatuses(printed).contains(
        "No audio detected. Press Play in your DAW, then scan again."))
        << printed;
}

// A song at a rate the analysis cannot read is not scanned into the default part: the capture
// does not start, and the tool says why and fails. (Sized for a few blocks: the tool stops
// playing once the capture has ended.)
TEST(ScanSongToolTest, ASongAtARateTheAnalysisCannotReadEndsWithWhy)
{
    for (const std::uint32_t rate : {500u, 5'000'000u})
    {
        SCOPED_TRACE(rate);
        ScopedUserFolders folders;
        const auto song = folders.tmp.getChildFile("song.wav");
        const auto output = folders.tmp.getChildFile("drums.mid");
        ASSERT_TRUE(writeBytes(
            song, riffWave(chunk("fmt ", pcmFormat(1, rate)) +
                           chunk("data", toneBars(500.0, 0.5, {0.5f, 0.5f, 0.5f, 0.5f})))));
        const auto [exitCode, printed] =
            scanSong({"--input", song.getFullPathName(), "--output", output.getFullPathName()});
        EXPECT_EQ(exitCode, 1u) << printed;
        EXPECT_EQ(shownStatuses(printed),
                  juce::StringArray("Capture needs a sample rate from 1 to 768 kHz."))
            << printed;
        EXPECT_FALSE(output.exists());
    }
}

TEST(ScanSongToolTest, TheDemoSongLastsAMinuteAtAnyTempo)
{
    // 32 bars at 0.5 BPM would be four hours of samples.
    ScopedUserFolders folders;
    const auto output = folders.tmp.getChildFile("drums.mid");
    expectDrumsFrom({"--bpm", "0.5", "--output", output.getFullPathName()}, output,
                    "the built-in demo, 64.0 seconds at 44100 Hz");
}

TEST(ScanSongToolTest, TheOutputIsNeverTheSong)
{
    // The song named as the output, by another path and through a link where links can be made:
    // refused, and the song is left as it was.
    ScopedUserFolders folders;
    const auto song = folders.tmp.getChildFile("song.wav");
    const auto bytes = riffWave(chunk("fmt ", pcmFormat(1, 8000)) +
                                chunk("data", toneBars(8000.0, 0.5, {0.5f, 0.5f})));
    ASSERT_TRUE(writeBytes(song, bytes));
    ASSERT_TRUE(folders.tmp.getChildFile("sub").createDirectory());
    juce::StringArray outputs{song.getFullPathName(),
                              folders.tmp.getFullPathName() + "/sub/../song.wav"};
    const auto link = folders.tmp.getChildFile("link.mid");
    if (song.createSymbolicLink(link, false))
        outputs.add(link.getFullPathName());

    for (const auto& output : outputs)
    {
        const auto [exitCode, printed] =
            scanSong({"--input", song.getFullPathName(), "--output", output}, 10'000);
        EXPECT_EQ(exitCode, 2u) << output << "\n" << printed;
        EXPECT_TRUE(printed.contains("is the song itself")) << printed;
        juce::MemoryBlock now;
        ASSERT_TRUE(song.loadFileAsData(now));
        EXPECT_EQ(std::string(static_cast<const char*>(now.getData()), now.getSize()), bytes)
            << output;
    }
}

TEST(ScanSongToolTest, BadOptionsAreRefused)
{
    // Tempi and metres beyond what a host sends, numbers beyond any double, fractions where a
    // whole number is asked, and text that is no number.
    const std::pair<const char*, const char*> cases[] = {
        {"--bpm", "fast"},         {"--bpm", "1000"},           {"--bpm", "0"},
        {"--bpm", "1e4294967296"}, {"--metre", "1/1000000000"}, {"--metre", "256/4"},
        {"--metre", "4/257"},      {"--metre", "0/4"},          {"--metre", "4.5/4"},
        {"--block", "1.5"},        {"--space", "1e400"},        {"--fills", "11"},
        {"--fill-style", "2.5"},   {"--fill-style", "Loud"},
    };
    for (const auto& [name, value] : cases)
    {
        const auto [exitCode, printed] = scanSong({name, value}, 10'000);
        EXPECT_EQ(exitCode, 2u) << name << " " << value;
        EXPECT_TRUE(printed.contains(juce::String("cannot read ") + name + " " + value + ": "))
            << printed;
    }
}

#if !JUCE_WINDOWS
TEST(ScanSongToolTest, PathsAreTheFilesTheSystemNames)
{
    // L is a link to B/sub: L/../song.wav is B/song.wav (not the silent song.wav beside L), and
    // the drum part named L/../drums.mid goes into B.
    ScopedUserFolders folders;
    const auto b = folders.tmp.getChildFile("B");
    ASSERT_TRUE(b.getChildFile("sub").createDirectory());
    ASSERT_TRUE(b.getChildFile("sub").createSymbolicLink(folders.tmp.getChildFile("L"), false));
    ASSERT_TRUE(writeBytes(
        b.getChildFile("song.wav"),
        riffWave(chunk("fmt ", pcmFormat(1, 8000)) +
                 chunk("data",
                       toneBars(8000.0, 2.0, {0.5f, 0.6f, 0.5f, 0.6f, 0.5f, 0.6f, 0.5f, 0.6f})))));
    ASSERT_TRUE(writeBytes(
        folders.tmp.getChildFile("song.wav"),
        riffWave(chunk("fmt ", pcmFormat(1, 8000)) + chunk("data", std::string(16000, '\0')))));
    const auto throughLink = folders.tmp.getFullPathName() + "/L/../";
    expectDrumsFrom({"--input", throughLink + "song.wav", "--output", throughLink + "drums.mid"},
                    b.getChildFile("drums.mid"), "song.wav, 16.0 seconds");
    EXPECT_FALSE(folders.tmp.getChildFile("drums.mid").exists());
}
#endif

#if JUCE_LINUX
TEST(ScanSongToolTest, ASongCutShortWhileItPlaysEndsWhereItEnds)
{
    // A minute of song, cut to 20 seconds once the tool has opened it: the song ends there, and
    // the tool says so, rather than play 40 seconds of silence it cannot read.
    ScopedUserFolders folders;
    const auto song = folders.tmp.getChildFile("song.wav");
    const auto output = folders.tmp.getChildFile("drums.mid");
    const auto audio = toneBars(8000.0, 2.0, std::vector<float>(30, 0.5f));
    const auto bytes = riffWave(chunk("fmt ", pcmFormat(1, 8000)) + chunk("data", audio));
    ASSERT_TRUE(writeBytes(song, bytes));

    // The tool's output goes into a full pipe, so its first line, printed once the song is
    // open and before a sample is read, waits until the song has been cut.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const std::string filler(4096, 'x');
    ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
    for (size_t size = filler.size(); size > 0; size /= 2)
        while (::write(ends[1], filler.data(), size) > 0)
        {
        }
    ASSERT_EQ(::fcntl(ends[1], F_SETFL, 0), 0);

    const auto pid =
        spawnWithOutput({TAMBRELO_SCAN_SONG_TOOL, "--input", song.getFullPathName().toStdString(),
                         "--output", output.getFullPathName().toStdString()},
                        ends[1]);
    ::close(ends[1]);
    ASSERT_GT(pid, 0);

    // Once the tool holds the song open, it is cut.
    const auto opened = [&]
    {
        for (const auto& fd : juce::File("/proc/" + juce::String(pid) + "/fd")
                                  .findChildFiles(juce::File::findFiles, false))
            if (fd.getLinkedTarget() == song)
                return true;
        return false;
    };
    for (int i = 0; i < 1000 && !opened(); ++i)
        juce::Thread::sleep(10);
    EXPECT_TRUE(opened());
    juce::Thread::sleep(200);
    {
        juce::FileOutputStream out(song);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(out.setPosition((juce::int64)(bytes.size() - audio.size()) + 20 * 8000 * 2));
        ASSERT_TRUE(out.truncate().wasOk());
    }

    auto printed = readToEnd(ends[0]);
    const int exitCode = exitCodeOf(pid);
    printed = printed.substr(printed.find_first_not_of('x'));
    EXPECT_EQ(exitCode, 0) << printed;
    EXPECT_NE(printed.find("Song: the file could be read only to 20.0 seconds"), std::string::npos)
        << printed;
    EXPECT_TRUE(isDrumMidiFile(output)) << printed;
}
#endif

} // namespace
} // namespace tambrelo::test
