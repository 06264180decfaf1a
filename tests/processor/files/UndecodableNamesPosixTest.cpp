// Folder and file names that are not UTF-8, as a POSIX system hands them over (the environment,
// the file system): the framework reads them with U+FFFD for the bytes it cannot read (the build
// patches its conversion, see cmake/JucePatches.cmake), and the run command's tool, started with
// its user's folders there, runs to its end.

#include "tests/engine/analysis/WavBytes.h"
#include "tests/processor/capture/ScopedUserFolders.h"
#include "tests/processor/job/JobFixture.h"
#include "tests/support/RawProcess.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tambrelo::test
{
namespace
{

using Bytes = std::string;

const Bytes replacement = "\xef\xbf\xbd"; // U+FFFD
// A Windows-1252 euro sign, as in names copied from older Windows archives.
const Bytes euroName = "Preis 5\x80 - Aufnahme";
const Bytes euroNameRead = "Preis 5" + replacement + " - Aufnahme";

Bytes repeated(const Bytes& piece, int times)
{
    Bytes bytes;
    for (int i = 0; i < times; ++i)
        bytes += piece;
    return bytes;
}

Bytes pathOf(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

void makeFolder(const Bytes& path)
{
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
}

// Back in the working folder of before, whatever the test did.
struct KeptWorkingFolder
{
    juce::File folder = juce::File::getCurrentWorkingDirectory();
    ~KeptWorkingFolder() { folder.setAsCurrentWorkingDirectory(); }
};

TEST(UndecodableNames, TheUsersFoldersAreReadWithReplacementCharacters)
{
    ScopedUserFolders folders; // the previous environment comes back afterwards
    const auto root = pathOf(folders.tmp);
    ::setenv("HOME", (root + "/" + euroName).c_str(), 1);
    ::setenv("TMPDIR", (root + "/" + Bytes(400, '\x80')).c_str(), 1);

    using F = juce::File;
    EXPECT_EQ(pathOf(F::getSpecialLocation(F::userHomeDirectory)), root + "/" + euroNameRead);
    EXPECT_EQ(pathOf(F::getSpecialLocation(F::userApplicationDataDirectory)),
              root + "/" + euroNameRead + "/.config");
    EXPECT_EQ(pathOf(F::getSpecialLocation(F::tempDirectory)),
              root + "/" + repeated(replacement, 400));
    EXPECT_EQ(juce::SystemStats::getEnvironmentVariable("HOME", {}).toStdString(),
              root + "/" + euroNameRead);
}

TEST(UndecodableNames, NamesOnDiskAreReadWithReplacementCharacters)
{
    ScopedUserFolders folders;
    const auto root = pathOf(folders.tmp);
    const auto overlongName = repeated("\xc1\x81", 100) + ".wav";
    const auto file = root + "/" + overlongName;
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const auto overlongRead = repeated(replacement, 100) + ".wav";

    // Listed in its folder.
    const auto found = folders.tmp.findChildFiles(juce::File::findFiles, false);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].getFileName().toStdString(), overlongRead);

    // The target of a link to it, one cut short at the end of the name.
    ASSERT_EQ(::symlink(file.c_str(), (root + "/link").c_str()), 0);
    EXPECT_EQ(pathOf(folders.tmp.getChildFile("link").getLinkedTarget()),
              root + "/" + overlongRead);
    ASSERT_EQ(::symlink((root + "/song\xe2\x82").c_str(), (root + "/cut").c_str()), 0);
    EXPECT_EQ(pathOf(folders.tmp.getChildFile("cut").getLinkedTarget()),
              root + "/song" + replacement);

    // The working folder.
    const KeptWorkingFolder kept;
    makeFolder(root + "/" + euroName);
    ASSERT_EQ(::chdir((root + "/" + euroName).c_str()), 0);
    EXPECT_EQ(pathOf(juce::File::getCurrentWorkingDirectory()), root + "/" + euroNameRead);
}

struct Run
{
    int status = 0;
    juce::String printed;
};

// The program run to its end (a minute at most) with these arguments, in this process's
// environment, its output and errors kept in `log`.
Run runToItsEnd(const char* program, std::vector<Bytes> arguments, const Bytes& log)
{
    const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    arguments.insert(arguments.begin(), program);
    const pid_t pid = output < 0 ? -1 : spawnWithOutput(std::move(arguments), output);
    if (output >= 0)
        ::close(output);
    if (pid < 0)
        return {-1, "could not start"};

    Run run;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (::waitpid(pid, &run.status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > end)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &run.status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.printed = juce::File(juce::String::fromUTF8(log.c_str())).loadFileAsString();
    return run;
}

TEST(UndecodableNames, TheScanToolRunsWithItsUsersFoldersThere)
{
    // A host started from such folders loads the plug-in with them: the tool plays a song through
    // the processor, which keeps its log and its capture in the folders the framework reads,
    // made where missing as any other. A name whose U+FFFD form is longer than a name may be
    // cannot be made: the scan then fails as for any temporary folder that cannot be made.
    struct Folders
    {
        Bytes home, tmp;
        int exitCode;
    };
    const Folders runs[] = {
        {euroName, "tmp\x80", 0},
        {euroName, "tmp " + repeated("\xc1\x81", 100), 1},
    };
    for (const auto& [homeName, tmpName, exitCode] : runs)
    {
        ScopedUserFolders folders;
        const auto root = pathOf(folders.tmp);
        makeFolder(root + "/" + homeName);
        makeFolder(root + "/" + tmpName);
        ::setenv("HOME", (root + "/" + homeName).c_str(), 1);
        ::setenv("TMPDIR", (root + "/" + tmpName).c_str(), 1);

        const auto song = folders.tmp.getChildFile("song.wav");
        ASSERT_TRUE(writeBytes(song, riffWave(chunk("fmt ", pcmFormat(1, 8000)) +
                                              chunk("data", toneBars(8000.0, 0.5, {0.5f, 0.5f})))));
        const auto output = folders.tmp.getChildFile("drums.mid");
        const auto run = runToItsEnd(TAMBRELO_SCAN_SONG_TOOL,
                                     {"--input", pathOf(song), "--output", pathOf(output)},
                                     root + "/printed.txt");
        ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status << "\n" << run.printed;
        EXPECT_EQ(WEXITSTATUS(run.status), exitCode) << run.printed;
        EXPECT_EQ(isDrumMidiFile(output), exitCode == 0) << run.printed;
        if (exitCode != 0)
        {
            EXPECT_TRUE(run.printed.trimEnd().endsWith("no MIDI file was generated"))
                << run.printed;
        }
    }
}

} // namespace
} // namespace tambrelo::test
