// tambrelo-arrange as a careless user runs it.

#include "tests/engine/analysis/WavBytes.h"
#include "tests/support/AddressSanitizer.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ToolRun.h"
#include "tools/scan-song/DemoSong.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace tambrelo::test
{
namespace
{

ToolRun arrange(const juce::StringArray& args)
{
    return runTool(TAMBRELO_ARRANGE_TOOL, args);
}

TEST(ArrangeToolTest, BadOptionsAreRefused)
{
    // Numbers beyond any double, controls outside 0..10, fractions where a whole number is asked
    // and text that is no number: each refused before anything is read or written.
    const std::pair<const char*, const char*> cases[] = {
        {"--bpm", "1e4294967296"},      {"--bpm", "fast"},       {"--controls", "5,5,5,5,5,1e400"},
        {"--controls", "11,5,5,5,5,5"}, {"--controls", "5,5,5"}, {"--metre", "4/99999999999"},
        {"--metre", "7.5/8"},           {"--fill-style", "2.5"},
    };
    for (const auto& [name, value] : cases)
    {
        const auto run = arrange({"capture.wav", name, value});
        EXPECT_EQ(run.exitCode, 2u) << name << " " << value << "\n" << run.printed;
        EXPECT_TRUE(run.printed.contains(juce::String("cannot read ") + name + " " + value + ": "))
            << run.printed;
    }
}

TEST(ArrangeToolTest, TheMidiFileIsNeverTheCapture)
{
    // A WAV named .mid is its own default MIDI file; the others name it by another path or
    // through a link (where the file system makes them). Each is refused and the capture kept.
    const TempFolder folder;
    const auto capture = folder.file("song.mid");
    const auto bytes = riffWave(chunk("fmt ", pcmFormat(1, 8000)) +
                                chunk("data", toneBars(8000.0, 0.5, {0.5f, 0.5f})));
    ASSERT_TRUE(writeBytes(capture, bytes));
    ASSERT_TRUE(folder.file("sub").createDirectory());

    namespace fs = std::filesystem;
    const auto path = [](const juce::File& f)
    { return fs::path(f.getFullPathName().toWideCharPointer()); };
    juce::StringArray outputs{juce::String(), folder.path().getFullPathName() + "/sub/../song.mid"};
    std::error_code error;
    fs::create_hard_link(path(capture), path(folder.file("hard.mid")), error);
    if (!error)
        outputs.add(folder.file("hard.mid").getFullPathName());
    fs::create_symlink(path(capture), path(folder.file("soft.mid")), error);
    if (!error)
        outputs.add(folder.file("soft.mid").getFullPathName());

    for (const auto& output : outputs)
    {
        juce::StringArray args{capture.getFullPathName()};
        if (output.isNotEmpty())
            args.addArray(juce::StringArray{"--out", output});
        const auto run = arrange(args);
        EXPECT_EQ(run.exitCode, 2u) << output << "\n" << run.printed;
        EXPECT_TRUE(run.printed.contains("is the capture itself")) << run.printed;
        juce::MemoryBlock now;
        ASSERT_TRUE(capture.loadFileAsData(now));
        EXPECT_EQ(std::string(static_cast<const char*>(now.getData()), now.getSize()), bytes)
            << output;
    }
}

#if !JUCE_WINDOWS
TEST(ArrangeToolTest, PathsAreTheFilesTheSystemNames)
{
    // L is a link to B/sub: L/../song.wav is B/song.wav, and L/../o.mid is written into B, not
    // beside L (a decoy song.wav there would be read by a textual "..").
    const TempFolder folder;
    const auto b = folder.file("B");
    ASSERT_TRUE(b.getChildFile("sub").createDirectory());
    ASSERT_TRUE(b.getChildFile("sub").createSymbolicLink(folder.file("L"), false));
    const auto song = riffWave(chunk("fmt ", pcmFormat(1, 8000)) +
                               chunk("data", toneBars(8000.0, 0.5, {0.5f, 0.5f})));
    ASSERT_TRUE(writeBytes(b.getChildFile("song.wav"), song));
    ASSERT_TRUE(writeBytes(folder.file("song.wav"), "not a song"));

    const auto throughLink = folder.path().getFullPathName() + "/L/../";
    auto run = arrange({throughLink + "song.wav"});
    EXPECT_EQ(run.exitCode, 0u) << run.printed;
    EXPECT_TRUE(b.getChildFile("song.mid").existsAsFile()) << run.printed;
    run = arrange({throughLink + "song.wav", "--out", throughLink + "o.mid"});
    EXPECT_EQ(run.exitCode, 0u) << run.printed;
    EXPECT_TRUE(b.getChildFile("o.mid").existsAsFile()) << run.printed;
    EXPECT_FALSE(folder.file("o.mid").exists());
    EXPECT_FALSE(folder.file("song.mid").exists());
}

TEST(ArrangeToolTest, TheDefaultMidiFileIsNamedAsTheCaptureWasGiven)
{
    // links/mysong.wav leads to library/song.wav, beside which a sample pack keeps its own
    // song.mid: the part is links/mysong.mid, and the pack's file is left alone.
    const TempFolder folder;
    const auto library = folder.file("library");
    const auto links = folder.file("links");
    ASSERT_TRUE(library.createDirectory());
    ASSERT_TRUE(links.createDirectory());
    ASSERT_TRUE(writeBytes(library.getChildFile("song.wav"),
                           riffWave(chunk("fmt ", pcmFormat(1, 8000)) +
                                    chunk("data", toneBars(8000.0, 0.5, {0.5f, 0.5f})))));
    ASSERT_TRUE(writeBytes(library.getChildFile("song.mid"), "the pack's own part"));
    std::error_code error;
    std::filesystem::create_symlink(
        "../library/song.wav", links.getChildFile("mysong.wav").getFullPathName().toStdString(),
        error);
    ASSERT_FALSE(error) << error.message();

    const auto run = arrange({links.getChildFile("mysong.wav").getFullPathName()});
    EXPECT_EQ(run.exitCode, 0u) << run.printed;
    EXPECT_TRUE(links.getChildFile("mysong.mid").existsAsFile()) << run.printed;
    EXPECT_EQ(library.getChildFile("song.mid").loadFileAsString(), "the pack's own part");
}

#if !TAMBRELO_UNDER_ADDRESS_SANITIZER // it reserves more address space than any cap here
// What the tool printed under a cap on its address space, then "exit=" and its exit code.
juce::String printedUnderCap(int kibibytes, const juce::StringArray& args)
{
    juce::StringArray command{"sh", "-c", "ulimit -v \"$0\" && \"$@\"; echo \"exit=$?\"",
                              juce::String(kibibytes), TAMBRELO_ARRANGE_TOOL};
    command.addArray(args);
    return runTool(command).printed;
}

// What the tool printed when memory ran out while arranging `song`, with its exit code.
juce::String ranOutOfMemory(const juce::File& song)
{
    return "tambrelo-arrange: out of memory while arranging " + song.getFullPathName() +
           "\nexit=1\n";
}

// The demo song, `bars` bars at 120 BPM, captured at 8 kHz.
bool writeDemoCapture(int bars, const juce::File& song)
{
    constexpr double rate = 8000.0;
    return demo::writeStereoWav(demo::synthesiseDemoSong(rate, {120.0, bars}), rate, song);
}

constexpr int capStepKiB = 2048;

// The first cap, in steps, under which the tool starts at all.
int capToStartKiB()
{
    int starts = capStepKiB;
    while (starts < 256 * 1024 && !printedUnderCap(starts, {"--help"}).endsWith("exit=0\n"))
        starts += capStepKiB;
    return starts;
}

TEST(ArrangeToolTest, RunningOutOfMemoryEndsInOneLineAndLeavesNoFile)
{
    // Half a minute at 999 BPM in 1/256 is 32,000 bars, which take tens of megabytes. Under a
    // cap on the address space a few megabytes above what the tool starts in, memory runs out
    // while the song is arranged: one line says so, exit 1, and no file is left.
    const TempFolder folder;
    const auto song = folder.file("song.wav");
    ASSERT_TRUE(writeDemoCapture(15, song));
    const auto output = folder.file("out/drums.mid");
    ASSERT_TRUE(output.getParentDirectory().createDirectory());
    ASSERT_TRUE(output.replaceWithText("an earlier part"));
    const int starts = capToStartKiB();
    for (const int cap : {starts + capStepKiB, starts + 3 * capStepKiB})
    {
        SCOPED_TRACE(juce::String(cap) + " KiB");
        EXPECT_EQ(printedUnderCap(cap, {song.getFullPathName(), "--bpm", "999", "--metre", "1/256",
                                        "--out", output.getFullPathName()}),
                  ranOutOfMemory(song));
        EXPECT_EQ(output.loadFileAsString(), "an earlier part");
        EXPECT_EQ(output.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1);
    }
}

TEST(ArrangeToolTest, UnderAnyCapTheRunWritesItsPartOrSaysMemoryRanOut)
{
    // Six seconds at 999 BPM in 1/256 are 6,400 bars. Between the cap the tool starts under and
    // one the whole run fits in, memory runs out at one stage of the run after another, among
    // them the framework's arrays of the part's events and of the MIDI file's copy of them:
    // every run writes the part, or ends in the one line with exit 1.
    const TempFolder folder;
    const auto song = folder.file("song.wav");
    ASSERT_TRUE(writeDemoCapture(3, song));
    const auto output = folder.file("drums.mid");
    juce::StringArray args{song.getFullPathName(), "--out", output.getFullPathName()};
    args.addArray(juce::StringArray{"--bpm", "999", "--metre", "1/256"});

    constexpr int sweepStepKiB = 512;
    constexpr int sweepKiB = 64 * 1024;
    const int starts = capToStartKiB();
    bool written = false;
    for (int cap = starts; !written && cap < starts + sweepKiB; cap += sweepStepKiB)
    {
        const auto printed = printedUnderCap(cap, args);
        written = printed.endsWith("exit=0\n");
        if (written)
            EXPECT_TRUE(output.existsAsFile()) << cap << " KiB";
        else
            EXPECT_EQ(printed, ranOutOfMemory(song)) << cap << " KiB";
    }
    EXPECT_TRUE(written);
}
#endif
#endif

} // namespace
} // namespace tambrelo::test
