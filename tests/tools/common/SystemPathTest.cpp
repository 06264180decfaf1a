/*
 * Checks systemFile, which turns a path as it is typed into the file the system would reach. A
 * ".." after a symbolic link leaves the link's target, not the link's own folder. Missing files
 * and missing folders still resolve, so an output that is not yet made has a path. Relative paths
 * start at the current folder. A resolution whose bytes are not UTF-8 is refused, and its problem
 * shows the bytes escaped.
 */
#include "tools/common/SystemPath.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#if !JUCE_WINDOWS
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tambrelo::tools
{
namespace
{

juce::File resolved(const juce::String& path)
{
    juce::String problem;
    const auto file = systemFile(path, problem);
    // When no file comes back, the test fails and an empty File is returned, so the comparisons
    // that follow also fail instead of stopping the run.
    EXPECT_TRUE(file.has_value()) << path << ": " << problem;
    return file.value_or(juce::File());
}

TEST(SystemPath, APathIsResolvedAsTheSystemResolvesIt)
{
    const test::TempFolder temp;
    // Resolved first, so every expected path below is built in the same system form that
    // systemFile returns, even if the temporary folder's own path runs through a link.
    const auto folder = resolved(temp.path().getFullPathName()); // the temporary folder's own
    ASSERT_TRUE(folder.getChildFile("sub").createDirectory());
    ASSERT_TRUE(folder.getChildFile("song.wav").replaceWithText("x"));

    const auto sep = juce::File::getSeparatorString();
    EXPECT_EQ(resolved(folder.getFullPathName() + sep + "sub" + sep + ".." + sep + "song.wav"),
              folder.getChildFile("song.wav"));
    // An output, and the folders it would be made in, that are not there yet.
    EXPECT_EQ(resolved(folder.getFullPathName() + sep + "new" + sep + "o.mid"),
              folder.getChildFile("new").getChildFile("o.mid"));
    // The sub folder exists but o.mid does not, so only the last name is missing.
    EXPECT_EQ(resolved(folder.getFullPathName() + sep + "sub" + sep + "o.mid"),
              folder.getChildFile("sub").getChildFile("o.mid"));
    // Relative to the current folder.
    EXPECT_EQ(resolved("o.mid"), juce::File::getCurrentWorkingDirectory().getChildFile("o.mid"));
}

#if !JUCE_WINDOWS
TEST(SystemPath, DotDotAfterALinkLeavesTheLinksTarget)
{
    // L is a link to B/sub: L/.. is B, where the framework's textual ".." makes it the folder of L.
    const test::TempFolder temp;
    const auto folder = resolved(temp.path().getFullPathName());
    const auto target = folder.getChildFile("B").getChildFile("sub");
    ASSERT_TRUE(target.createDirectory());
    ASSERT_TRUE(target.createSymbolicLink(folder.getChildFile("L"), false));
    ASSERT_TRUE(folder.getChildFile("B").getChildFile("song.wav").replaceWithText("x"));

    const auto throughLink = folder.getFullPathName() + "/L/../";
    // L/.. is B, so song.wav is found in B; no song.wav exists beside L.
    EXPECT_EQ(resolved(throughLink + "song.wav"), folder.getChildFile("B/song.wav"));
    EXPECT_EQ(resolved(throughLink + "o.mid"), folder.getChildFile("B/o.mid"));
    // Folders that are missing past the link still resolve into B.
    EXPECT_EQ(resolved(throughLink + "new/o.mid"), folder.getChildFile("B/new/o.mid"));
    EXPECT_EQ(resolved(folder.getFullPathName() + "/L/x.mid"), target.getChildFile("x.mid"));
}

TEST(SystemPath, AResolutionThatIsNotUtf8IsRefused)
{
    const test::TempFolder temp;
    const auto folder = resolved(temp.path().getFullPathName());
    const auto link = folder.getChildFile("L").getFullPathName().toStdString();
    // A folder name whose last byte is not well-formed UTF-8, reached only by resolving L.
    const auto target = folder.getFullPathName().toStdString() + "/Preis 5\x80";
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    juce::String problem;
    EXPECT_FALSE(systemFile(folder.getFullPathName() + "/L/o.mid", problem));
    EXPECT_TRUE(problem.contains("not UTF-8 text: ")) << problem;
    // The problem shows the raw byte escaped, so a user can read the name.
    EXPECT_TRUE(problem.contains("Preis 5\\x80")) << problem;
}
#endif

} // namespace
} // namespace tambrelo::tools
