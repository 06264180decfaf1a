// tambrelo-arrange as a careless user runs it.

#include "tests/engine/analysis/WavBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ToolRun.h"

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
#endif

} // namespace
} // namespace tambrelo::test
