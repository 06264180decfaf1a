#include "processor/files/TempFiles.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <sys/stat.h>
#include <unistd.h>
#define TAMBRELO_TEST_POSIX_FOLDERS 1
#endif

namespace tambrelo
{
namespace
{

TEST(TempFiles, NamesFollowTheLocalTimeAndExtension)
{
    const juce::Time time(2026, 11, 15, 9, 5, 7, 0, true); // 15 December, local time
    EXPECT_EQ(tempCaptureFileName(time, ".wav"), "quorvalent_capture_20261215_090507.wav");
    EXPECT_EQ(tempCaptureFileName(time, "mid"), "quorvalent_capture_20261215_090507.mid");
    EXPECT_EQ(tempCaptureFileName(time, ".mid"), tempCaptureFileName(time, "mid"));
    EXPECT_EQ(dragCopyFileName(1765789507123), "quorvalent_drag_1765789507123.mid");
}

TEST(TempFiles, NamesMadeInOneSecondAreEqual)
{
    test::TempFolder parent;
    for (;;)
    {
        const auto before = juce::Time::getCurrentTime().formatted("%S");
        const auto withoutDot = makeTempCaptureFileIn(parent.path(), "mid");
        const auto withDot = makeTempCaptureFileIn(parent.path(), ".mid");
        if (juce::Time::getCurrentTime().formatted("%S") != before)
            continue; // a second ticked over in between
        EXPECT_EQ(withoutDot, withDot);
        EXPECT_EQ(withDot.getParentDirectory(), parent.file("QuorvalentCadrillo"));
        EXPECT_TRUE(withDot.getFileName().startsWith("quorvalent_capture_"));
        EXPECT_FALSE(withDot.exists()); // named, not created
        break;
    }

    const auto drag = makeDragCopyFileIn(parent.path());
    EXPECT_EQ(drag.getParentDirectory(), parent.file("QuorvalentCadrillo"));
    EXPECT_TRUE(drag.getFileName().startsWith("quorvalent_drag_"));
    EXPECT_TRUE(drag.hasFileExtension("mid"));
}

#if TAMBRELO_TEST_POSIX_FOLDERS

// The temporary folder is shared by all users here.
mode_t permissionsOf(const juce::File& file)
{
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(file.getFullPathName().toRawUTF8(), &info), 0);
    return info.st_mode & 0777;
}

TEST(TempFiles, FolderIsMadeForItsOwnerOnly)
{
    test::TempFolder parent;
    const auto nested = parent.file("missing/parents");
    const auto temp = openTempFolderIn(nested);
    ASSERT_TRUE(temp.isUsable()) << temp.problem;
    EXPECT_EQ(temp.folder, nested.getChildFile("QuorvalentCadrillo"));
    EXPECT_TRUE(temp.folder.isDirectory());
    EXPECT_EQ(permissionsOf(temp.folder), 0700u);

    // An existing folder of ours that others could enter is closed.
    ASSERT_EQ(::chmod(temp.folder.getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_TRUE(openTempFolderIn(nested).isUsable());
    EXPECT_EQ(permissionsOf(temp.folder), 0700u);
}

TEST(TempFiles, RefusesALinkedFolder)
{
    test::TempFolder parent;
    const auto elsewhere = parent.file("elsewhere");
    ASSERT_TRUE(elsewhere.createDirectory());
    ASSERT_TRUE(elsewhere.createSymbolicLink(parent.file("QuorvalentCadrillo"), false));

    juce::String problem;
    EXPECT_EQ(makeTempCaptureFileIn(parent.path(), ".wav", &problem), juce::File());
    EXPECT_EQ(problem, "Temporary folder refused: QuorvalentCadrillo is a symbolic link.");
    EXPECT_EQ(makeDragCopyFileIn(parent.path(), &problem), juce::File());
    EXPECT_TRUE(problem.contains("symbolic link"));
}

TEST(TempFiles, RefusesAFolderOfAnotherUser)
{
    test::TempFolder parent;
    const auto folder = parent.file("QuorvalentCadrillo");
    ASSERT_TRUE(folder.createDirectory());
    constexpr uid_t nobody = 65534;
    if (::chown(folder.getFullPathName().toRawUTF8(), nobody, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "only root can give a folder away";

    const auto temp = openTempFolderIn(parent.path());
    EXPECT_FALSE(temp.isUsable());
    EXPECT_EQ(temp.folder, juce::File());
    EXPECT_EQ(temp.problem,
              "Temporary folder refused: QuorvalentCadrillo belongs to another user.");
}

#endif

TEST(TempFiles, AFolderThatCannotBeMadeGivesAFileThatCannotBeOpened)
{
    test::TempFolder parent;
    const auto regularFile = parent.file("regular");
    ASSERT_TRUE(regularFile.replaceWithText("x"));

    juce::String problem = "unset";
    const auto wav = makeTempCaptureFileIn(regularFile, ".wav", &problem);
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_EQ(wav.getParentDirectory(), regularFile.getChildFile("QuorvalentCadrillo"));
    EXPECT_TRUE(juce::FileOutputStream(wav).failedToOpen());
}

TEST(TempFiles, ReplacedFileIsDeletedUnlessItIsTheNewOne)
{
    test::TempFolder folder;
    const auto previous = folder.file("quorvalent_capture_1.wav");
    const auto sameIgnoringCase = folder.file("QUORVALENT_CAPTURE_1.WAV");
    const auto replacement = folder.file("quorvalent_capture_2.wav");
    ASSERT_TRUE(previous.replaceWithText("old"));

    deleteReplacedTempFile(previous, sameIgnoringCase);
    EXPECT_TRUE(previous.existsAsFile());
    deleteReplacedTempFile(juce::File(), replacement);  // nothing to delete
    deleteReplacedTempFile(folder.path(), replacement); // a folder is never deleted
    EXPECT_TRUE(folder.path().isDirectory());

    deleteReplacedTempFile(previous, replacement);
    EXPECT_FALSE(previous.exists());
}

} // namespace
} // namespace tambrelo
