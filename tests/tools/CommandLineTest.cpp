// What both tools make of their command line before they read or write anything.

#include "tests/engine/analysis/WavBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if !JUCE_WINDOWS
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace tambrelo::test
{
namespace
{

struct Run
{
    juce::uint32 exitCode;
    juce::String printed; // standard output and error
};

Run runTool(const char* tool, juce::StringArray args)
{
    args.insert(0, tool);
    juce::ChildProcess child;
    if (!child.start(args))
        return {~0u, "could not start"};
    const auto printed = child.readAllProcessOutput();
    if (!child.waitForProcessToFinish(30'000))
        return {~0u, "did not finish:\n" + printed};
    return {child.getExitCode(), printed};
}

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
// The tool run with these argument bytes as they are (juce::ChildProcess takes text).
Run runWithBytes(const char* tool, std::vector<std::string> args)
{
    args.insert(args.begin(), tool);
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {~0u, "no pipe"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, tool, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string printed;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid)
        return {~0u, "could not run"};
    // Whatever the tool printed, read as bytes: the test must not trip over what it checks.
    juce::String text;
    for (const char c : printed)
        text += static_cast<unsigned char>(c) < 0x80 ? juce::String::charToString(c) : "?";
    return {WIFEXITED(status) ? static_cast<juce::uint32>(WEXITSTATUS(status)) : ~0u, text};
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
#endif

} // namespace
} // namespace tambrelo::test
