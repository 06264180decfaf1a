/*
 * Checks that isSameExistingFile compares the files that two paths reach, not their text or their
 * contents. The same file counts as one whether it is reached directly, through a textual "..",
 * through a hard link or through a symbolic link. A different file with equal bytes is not the
 * same, and a path with nothing there never matches, not even itself.
 */
#include "tools/common/SameFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace tambrelo::tools
{
namespace
{

TEST(SameFile, OneFileHoweverThePathReachesIt)
{
    const test::TempFolder folder;
    const auto file = folder.file("song.wav");
    const auto other = folder.file("other.wav");
    ASSERT_TRUE(file.replaceWithText("RIFF"));
    ASSERT_TRUE(other.replaceWithText("RIFF"));
    ASSERT_TRUE(folder.file("sub").createDirectory());

    EXPECT_TRUE(isSameExistingFile(file, file));
    EXPECT_TRUE(
        isSameExistingFile(file, juce::File(folder.path().getFullPathName() + "/sub/../song.wav")));
    // Both files hold the same four bytes, so only the file's identity tells them apart.
    EXPECT_FALSE(isSameExistingFile(file, other)); // the same bytes in another file
    EXPECT_FALSE(isSameExistingFile(file, folder.file("song.mid")));              // not there
    // A missing file does not equal itself, because the answer needs both files to exist.
    EXPECT_FALSE(isSameExistingFile(folder.file("a.mid"), folder.file("a.mid"))); // neither

    // Links, where the file system makes them.
    namespace fs = std::filesystem;
    const auto path = [](const juce::File& f)
    { return fs::path(f.getFullPathName().toWideCharPointer()); };
    std::error_code error;
    // The link checks run only when creating the link succeeded, since some file systems make no
    // links.
    fs::create_hard_link(path(file), path(folder.file("hard.mid")), error);
    if (!error)
    {
        EXPECT_TRUE(isSameExistingFile(file, folder.file("hard.mid")));
    }
    fs::create_symlink(path(file), path(folder.file("soft.mid")), error);
    if (!error)
    {
        EXPECT_TRUE(isSameExistingFile(folder.file("soft.mid"), file));
    }
}

} // namespace
} // namespace tambrelo::tools
