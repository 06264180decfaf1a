// What both tools make of their command line before they read or write anything.

#include "tests/engine/analysis/WavBytes.h"
#include "tests/processor/capture/ScopedUserFolders.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#if !JUCE_WINDOWS
#include "tests/support/RawProcess.h"

#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace tambrelo::test
{
namespace
{

const char* const tools[] = {TAMBRELO_ARRANGE_TOOL, TAMBRELO_SCAN_SONG_TOOL};

TEST(CommandLineTest, AnArgumentThatCannotBeReadIsAlwaysRefused)
{
    // A parse error exits with 2 after the reason and the usage, whatever follows it, even a
    // --help taken as a value; help asked for (--help or -h) exits with 0 and the usage alone.
    struct Case
    {
        std::vector<const char*> arrange, scanSong; // the same mistake for each tool
        juce::uint32 exitCode;
        const char* printed;
    };
    const Case cases[] = {
        {{"song.wav", "--bpm", "--help"}, {"--bpm", "--help"}, 2, "cannot read --bpm --help: "},
        {{"song.wav", "--feel", "--help", "--bpm", "abc"},
         {"--feel", "--help", "--bpm", "abc"},
         2,
         "cannot read --bpm abc: not a number"},
        {{"song.wav", "--fill-style", "-h"},
         {"--fill-style", "-h"},
         2,
         "cannot read --fill-style -h: "},
        {{"song.wav", "--bpm", "abc", "--help"},
         {"--bpm", "abc", "--help"},
         2,
         "cannot read --bpm abc: not a number"},
        {{"song.wav", "--bpm"}, {"--bpm"}, 2, "--bpm needs a value"},
        {{"song.wav", "--tempo", "120"}, {"--tempo", "120"}, 2, "unknown option --tempo"},
        {{"song.wav", "-h"}, {"-h"}, 0, nullptr},
        {{"-h", "song.wav"}, {"-h", "--bpm", "abc"}, 0, nullptr},
        {{"song.wav", "--help", "--bpm", "abc"}, {"--help", "--bpm", "abc"}, 0, nullptr},
    };
    for (const auto& c : cases)
        for (const auto* tool : tools)
        {
            const bool arrange = tool == tools[0];
            juce::StringArray args;
            for (const auto* arg : arrange ? c.arrange : c.scanSong)
                args.add(arg);
            const auto run = runTool(tool, args);
            const auto what = juce::File(tool).getFileName() + " " + args.joinIntoString(" ") +
                              "\n" + run.printed;
            EXPECT_EQ(run.exitCode, c.exitCode) << what;
            EXPECT_TRUE(run.printed.contains("usage: ")) << what;
            if (c.printed != nullptr)
                EXPECT_TRUE(run.printed.contains(c.printed)) << what;
            else
                EXPECT_FALSE(run.printed.contains("cannot read")) << what;
        }
}

TEST(CommandLineTest, ACaptureNamedInAnyScriptIsRead)
{
    // On Windows the names come as wide text: the ANSI code page holds neither of these.
    const TempFolder folder;
    const auto capture = folder.file(juce::CharPointer_UTF8("Trommel \xce\xa9 \xe9\xbc\x93.wav"));
    ASSERT_TRUE(writeBytes(capture, riffWave(chunk("fmt ", pcmFormat(1, 8000)) +
                                             chunk("data", toneBars(8000.0, 0.5, {0.5f})))));
    const auto run = runTool(TAMBRELO_ARRANGE_TOOL, {capture.getFullPathName()});
    EXPECT_EQ(run.exitCode, 0u) << run.printed;
    EXPECT_TRUE(capture.withFileExtension(".mid").existsAsFile()) << run.printed;
}

#if !JUCE_WINDOWS
// The program args[0] run with these argument bytes as they are.
ToolRun runWithBytes(const std::vector<std::string>& args)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {~0u, "no pipe"};
    const auto pid = spawnWithOutput(args, ends[1]);
    ::close(ends[1]);
    const auto printed = readToEnd(ends[0]);
    const int exitCode = exitCodeOf(pid);
    // What the tool printed, read as bytes: the test must not trip over what it checks.
    juce::String text;
    for (const char c : printed)
        text += static_cast<unsigned char>(c) < 0x80 ? juce::String::charToString(c) : "?";
    return {exitCode < 0 ? ~0u : static_cast<juce::uint32>(exitCode), text};
}

// The tool run with these argument bytes as they are.
ToolRun runWithBytes(const char* tool, std::vector<std::string> args)
{
    args.insert(args.begin(), tool);
    return runWithBytes(args);
}

TEST(CommandLineTest, AnArgumentThatIsNotUtf8IsRefusedInOneLine)
{
    // A Windows-1252 euro sign, overlong pairs and a long name of them: the framework's text
    // conversion wrote past its buffer on each; they are refused before they become text.
    const TempFolder folder;
    const auto inFolder = [&folder](const std::string& name)
    { return folder.path().getFullPathName().toStdString() + "/" + name; };
    std::string overlong, longName;
    for (int i = 0; i < 100; ++i)
        overlong += "\xc1\x81";
    for (int i = 0; i < 200; ++i)
        longName += "\xc1\x81";
    const std::string euro = inFolder("Preis 5\x80 - Aufnahme.wav");
    struct Case
    {
        std::vector<std::string> arrange, scanSong;
    };
    const Case cases[] = {
        {{euro}, {"--input", euro}},
        {{inFolder(overlong)}, {"--input", inFolder(overlong)}},
        {{longName}, {"--output", longName}},
        {{inFolder("song.wav"), "--out", inFolder(overlong + ".mid")}, {"--feel", "pop\xe9"}},
    };
    for (const auto& c : cases)
        for (const auto* tool : tools)
        {
            const auto run = runWithBytes(tool, tool == tools[0] ? c.arrange : c.scanSong);
            EXPECT_EQ(run.exitCode, 2u) << tool << "\n" << run.printed;
            EXPECT_TRUE(run.printed.contains("is not UTF-8 text: ")) << tool << "\n" << run.printed;
            EXPECT_EQ(run.printed.trimEnd().indexOfChar('\n'), -1) << tool << "\n" << run.printed;
        }
    EXPECT_TRUE(runWithBytes(TAMBRELO_ARRANGE_TOOL, {euro}).printed.contains("5\\x80 - Auf"));
}

TEST(CommandLineTest, TheDefaultOutputInAFolderNamedByOtherBytesIsRefusedAsTheSameNameGiven)
{
    // Run in a folder whose name is not UTF-8, scan-song's default output is what
    // "--output tambrelo-drums.mid" names: refused in one line, and no look-alike folder made.
    const ScopedUserFolders folders; // the log, were the scan to run
    const auto folder = folders.tmp.getChildFile("songs");
    ASSERT_TRUE(folder.createDirectory());
    const std::string here = folder.getFullPathName().toStdString() + "/lat\x80in";
    ASSERT_EQ(::mkdir(here.c_str(), 0755), 0);
    const auto song = folder.getChildFile("song.wav");
    ASSERT_TRUE(writeBytes(song, riffWave(chunk("fmt ", pcmFormat(1, 8000)) +
                                          chunk("data", toneBars(8000.0, 0.5, {0.5f})))));
    const auto scanIn = [&](std::vector<std::string> args)
    {
        args.insert(args.begin(),
                    {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", here, TAMBRELO_SCAN_SONG_TOOL,
                     "--input", song.getFullPathName().toStdString()});
        return runWithBytes(args);
    };
    const auto byDefault = scanIn({});
    const auto named = scanIn({"--output", "tambrelo-drums.mid"});
    EXPECT_EQ(byDefault.exitCode, 2u) << byDefault.printed;
    EXPECT_TRUE(byDefault.printed.contains("is not UTF-8 text: ")) << byDefault.printed;
    EXPECT_EQ(byDefault.printed, named.printed);
    EXPECT_FALSE(folder.getChildFile(juce::CharPointer_UTF8("lat\xef\xbf\xbdin")).exists());
    int names = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(folder.getFullPathName().toStdString()))
        names += entry.path().filename() == "song.wav" ? 0 : 1;
    EXPECT_EQ(names, 1); // the folder it ran in
}
#endif

} // namespace
} // namespace tambrelo::test
