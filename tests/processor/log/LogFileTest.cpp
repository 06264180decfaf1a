#include "processor/log/LogFile.h"

#include "tests/processor/RivalProcesses.h"
#include "tests/processor/capture/ScopedUserFolders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <map>
#include <regex>
#include <thread>

namespace tambrelo
{
namespace
{

const std::regex linePattern(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \| v2\.1\.0 \| (.*))");

juce::String readAll(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes.toString();
}

juce::StringArray linesOf(const juce::File& file)
{
    juce::StringArray lines;
    lines.addTokens(readAll(file), "\n", "");
    lines.removeEmptyStrings(false);
    return lines;
}

#if JUCE_LINUX

// Points HOME at a test folder, so that the real log location lands there.
class ScopedHome
{
public:
    explicit ScopedHome(const juce::File& home)
    {
        if (const char* old = std::getenv("HOME"))
            previous = old;
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedHome()
    {
        if (previous.isNotEmpty())
            setenv("HOME", previous.toRawUTF8(), 1);
        else
            unsetenv("HOME");
    }

private:
    juce::String previous;
};

TEST(LogFile, LivesInTheUserConfigurationFolderAndTakesTheFirstLine)
{
    test::TempFolder home;
    const ScopedHome scopedHome(home.path());

    const auto expected =
        home.path().getChildFile(".config/Quorvalent/Tambrelo/quorvalent-tambrelo-vst.log");
    EXPECT_EQ(getLogFile(), expected);
    EXPECT_TRUE(expected.getParentDirectory().isDirectory());
    EXPECT_FALSE(expected.exists());

    writeLog("Temp WAV written");
    const auto text = readAll(expected).toStdString();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, std::regex(R"((.*)\n)"))) << text;
    const std::string first = match[1];
    ASSERT_TRUE(std::regex_match(first, match, linePattern)) << text;
    EXPECT_EQ(match[1], "Temp WAV written");
}

// A user id that the password database does not list, for this whole process while it lives.
// Only root can take one; the saved id stays root's, so that root comes back afterwards.
class ScopedUnlistedUser
{
public:
    ScopedUnlistedUser()
    {
        constexpr uid_t firstCandidate = 54321;
        constexpr uid_t candidates = 1000;
        if (::geteuid() != 0)
            return;
        for (uid_t id = firstCandidate; id < firstCandidate + candidates; ++id)
            if (::getpwuid(id) == nullptr)
            {
                taken = ::setresuid(id, id, 0) == 0;
                return;
            }
    }
    ~ScopedUnlistedUser()
    {
        if (taken)
            ::setresuid(0, 0, 0);
    }

    ScopedUnlistedUser(const ScopedUnlistedUser&) = delete;
    ScopedUnlistedUser& operator=(const ScopedUnlistedUser&) = delete;

    bool taken = false;
};

// HOME set but empty is no home: the password database's is taken (see UserFoldersPosixTest);
// with none there either, there is no log, and nothing is made at the root of the file system.
TEST(LogFile, WithNoHomeAtAllThereIsNoLogAndNothingAtTheRoot)
{
    const ScopedHome emptyHome{juce::File()};
    const ScopedUnlistedUser unlisted;
    if (!unlisted.taken)
        GTEST_SKIP() << "only root can run as a user the password database does not list";

    const juce::File rootFolder("/.config/Quorvalent");
    const bool wasThere = rootFolder.exists();
    EXPECT_EQ(getLogFile().getFullPathName(), "");
    writeLog("Temp WAV written");
    EXPECT_EQ(rootFolder.exists(), wasThere);
}

#elif JUCE_WINDOWS

TEST(LogFile, LivesInTheRoamingApplicationDataFolderAndTakesTheFirstLine)
{
    const test::ScopedUserFolders folders; // the user's own log is set aside meanwhile
    const auto roaming = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
    EXPECT_EQ(roaming.getFileName(), "Roaming");
    const auto expected = roaming.getChildFile("Quorvalent\\Tambrelo\\quorvalent-tambrelo-vst.log");
    EXPECT_EQ(getLogFile(), expected);
    EXPECT_TRUE(expected.getParentDirectory().isDirectory());
    EXPECT_FALSE(expected.exists());

    writeLog("Temp WAV written");
    const auto lines = linesOf(expected);
    ASSERT_EQ(lines.size(), 1) << readAll(expected);
    std::smatch match;
    const auto first = lines[0].toStdString();
    ASSERT_TRUE(std::regex_match(first, match, linePattern)) << first;
    EXPECT_EQ(match[1], "Temp WAV written");
}

#endif

TEST(LogFile, FormatsTheLocalTimeAndVersion)
{
    const juce::Time time(2026, 0, 5, 7, 8, 9, 0, true); // 5 January, local time
    EXPECT_EQ(formatLogLine(time, "MIDI drag prepared"),
              "2026-01-05 07:08:09 | v2.1.0 | MIDI drag prepared\n");
}

TEST(LogFile, DropsCarriageReturnsAndKeepsLineFeeds)
{
    test::TempFolder folder;
    const auto log = getLogFileUnder(folder.path());
    writeLogTo(log, "a\r\nb");

    const auto text = readAll(log);
    EXPECT_TRUE(text.endsWith(" | a\nb\n")) << text;
    EXPECT_FALSE(text.containsChar('\r'));
}

TEST(LogFile, EmptiesOnlyALogLargerThanTheLimit)
{
    struct Case
    {
        juce::int64 size;
        bool emptied;
    };
    for (const Case c : {Case{logSizeLimitBytes + 1, true}, Case{logSizeLimitBytes, false}})
    {
        test::TempFolder folder;
        const auto log = getLogFileUnder(folder.path());
        juce::MemoryBlock filler(static_cast<size_t>(c.size));
        filler.fillWith('x');
        ASSERT_TRUE(log.replaceWithData(filler.getData(), filler.getSize()));

        writeLogTo(log, "next");
        const auto lineBytes = formatLogLine(juce::Time::getCurrentTime(), "next").length();
        EXPECT_EQ(log.getSize(), (c.emptied ? 0 : c.size) + lineBytes) << c.size;
        EXPECT_TRUE(readAll(log).endsWith(" | next\n"));
        EXPECT_EQ(folder.path().getNumberOfChildFiles(
                      juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
                  1); // no left-over temporary file
        EXPECT_EQ(log.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles, "*"), 1);
    }
}

TEST(LogFile, LinesFromTwoThreadsStayWhole)
{
    test::TempFolder folder;
    const auto log = getLogFileUnder(folder.path());
    constexpr int linesPerThread = 100;
    const auto writeMany = [&log](const char* message)
    {
        for (int i = 0; i < linesPerThread; ++i)
            writeLogTo(log, message);
    };
    std::thread job(writeMany, "from the job thread");
    writeMany("from the message thread");
    job.join();

    const auto lines = linesOf(log);
    ASSERT_EQ(lines.size(), 2 * linesPerThread);
    for (const auto& line : lines)
    {
        std::smatch match;
        const auto text = line.toStdString();
        ASSERT_TRUE(std::regex_match(text, match, linePattern)) << text;
        EXPECT_TRUE(match[1] == "from the job thread" || match[1] == "from the message thread");
    }
}

#if JUCE_WINDOWS
// Wine's append-only handles find the end of the file and write there in two steps, so two of
// its processes can write over each other's lines, as Windows itself never does.
bool appendsRaceUnderWine()
{
    const auto ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
#else
bool appendsRaceUnderWine()
{
    return false;
}
#endif

// Two hosts, or a host that runs each plug-in in a process of its own, log at once.
TEST(LogFile, LinesFromTwoProcessesAreAllKeptWhole)
{
    if (appendsRaceUnderWine())
        GTEST_SKIP() << "Wine does not append atomically across processes";
    test::TempFolder folder;
    const auto log = getLogFileUnder(folder.path());
    constexpr int linesEach = 1000;
    test::runRivals("log", log, folder.path(), linesEach);

    const auto lines = linesOf(log);
    EXPECT_EQ(lines.size(), 2 * linesEach);
    std::map<std::string, int> next{{"first", 0}, {"second", 0}};
    for (const auto& line : lines)
    {
        std::smatch match;
        const auto text = line.toStdString();
        ASSERT_TRUE(std::regex_match(text, match, linePattern)) << text;
        const auto message = juce::String(match[1].str());
        const auto tag = message.upToFirstOccurrenceOf(" ", false, false).toStdString();
        ASSERT_EQ(next.count(tag), 1u) << text;
        // Each process's lines in its own order.
        EXPECT_EQ(message.fromFirstOccurrenceOf(" ", false, false), juce::String(next[tag]++));
    }
    EXPECT_EQ(next["first"], linesEach);
    EXPECT_EQ(next["second"], linesEach);
}

TEST(LogFile, FailuresAreSilent)
{
    test::TempFolder folder;
    const auto regularFile = folder.file("not-a-folder");
    ASSERT_TRUE(regularFile.replaceWithText("x"));

    // A folder that cannot be made, a log that is a folder, and no location at all.
    writeLogTo(getLogFileUnder(regularFile), "lost");
    const auto folderInTheWay = folder.file("log-as-folder");
    ASSERT_TRUE(folderInTheWay.createDirectory());
    writeLogTo(folderInTheWay, "lost");
    writeLogTo(juce::File(), "lost");

    EXPECT_EQ(regularFile.loadFileAsString(), "x");
    EXPECT_TRUE(folderInTheWay.isDirectory());
    EXPECT_EQ(getLogFileUnder(juce::File()), juce::File());
}

} // namespace
} // namespace tambrelo
