#include "processor/files/TempFiles.h"

#include "tests/processor/RivalProcesses.h"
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

// Names made within one second, or one millisecond, are the same: each claim after the first
// gets the next number, and every claimed file exists, empty, until its owner writes it.
TEST(TempFiles, ClaimsOfOneNameGetNumbersOfTheirOwn)
{
    test::TempFolder parent;
    const auto folder = parent.file("QuorvalentCadrillo");
    for (;;)
    {
        const auto time = juce::Time::getCurrentTime();
        const auto withoutDot = makeTempCaptureFileIn(parent.path(), "mid");
        const auto withDot = makeTempCaptureFileIn(parent.path(), ".mid");
        const auto third = makeTempCaptureFileIn(parent.path(), ".mid");
        if (juce::Time::getCurrentTime().formatted("%S") != time.formatted("%S"))
        {
            for (const auto& file : {withoutDot, withDot, third})
                file.deleteFile();
            continue; // a second ticked over in between
        }
        const auto stem = tempCaptureFileName(time, "").upToLastOccurrenceOf(".", false, false);
        EXPECT_EQ(withoutDot, folder.getChildFile(stem + ".mid"));
        EXPECT_EQ(withDot, folder.getChildFile(stem + "_2.mid"));
        EXPECT_EQ(third, folder.getChildFile(stem + "_3.mid"));
        for (const auto& file : {withoutDot, withDot, third})
        {
            EXPECT_TRUE(file.existsAsFile());
            EXPECT_EQ(file.getSize(), 0);
        }
        break;
    }

    // A capture's MIDI file follows the capture's own name.
    const auto wav = folder.getChildFile("quorvalent_capture_20261215_090507_2.wav");
    EXPECT_EQ(makeTempMidiFileIn(parent.path(), wav),
              folder.getChildFile("quorvalent_capture_20261215_090507_2.mid"));
    EXPECT_EQ(makeTempMidiFileIn(parent.path(), wav),
              folder.getChildFile("quorvalent_capture_20261215_090507_2_2.mid"));

    const auto drag = makeDragCopyFileIn(parent.path());
    EXPECT_EQ(drag.getParentDirectory(), folder);
    EXPECT_TRUE(drag.getFileName().startsWith("quorvalent_drag_"));
    EXPECT_TRUE(drag.hasFileExtension("mid"));
    EXPECT_TRUE(drag.existsAsFile());
}

// Whatever stands at a name, a file, a folder or a link (even one to nothing), takes it.
TEST(TempFiles, AnythingAtANameTakesIt)
{
    test::TempFolder folder;
    ASSERT_TRUE(folder.file("a.wav").replaceWithText("someone else's"));
    ASSERT_TRUE(folder.file("a_2.wav").createDirectory());
    const bool linked = folder.file("nowhere").createSymbolicLink(folder.file("a_3.wav"), false);

    const auto claimed = claimNewFile(folder.path(), "a", "wav");
    EXPECT_EQ(claimed, folder.file(linked ? "a_4.wav" : "a_3.wav"));
    EXPECT_EQ(folder.file("a.wav").loadFileAsString(), "someone else's");
    EXPECT_FALSE(folder.file("nowhere").exists());
}

// Two processes (two hosts, or a host with a process per plug-in) ending captures in one
// second: every name is claimed once, and each file holds what its own claimer wrote.
TEST(TempFiles, TwoProcessesClaimingInOneSecondNeverShareAFile)
{
    test::TempFolder scratch;
    constexpr int claimsEach = 20;
    const auto printed = test::runRivals("claim", scratch.path(), scratch.path(), claimsEach);

    const auto folder = scratch.file("QuorvalentCadrillo");
    juce::StringArray all;
    for (int i = 0; i < 2; ++i)
    {
        const juce::String tag = i == 0 ? "first" : "second";
        auto names = juce::StringArray::fromLines(printed[i].trimEnd());
        EXPECT_EQ(names.size(), claimsEach) << printed[i];
        for (const auto& name : names)
            EXPECT_EQ(folder.getChildFile(name).loadFileAsString(), tag) << name;
        all.addArray(names);
    }
    const auto count = all.size();
    all.removeDuplicates(true);
    EXPECT_EQ(all.size(), count) << all.joinIntoString(" ");
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), count);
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

TEST(TempFiles, AFolderThatCannotBeMadeIsNotRefusedButGivesNoFile)
{
    test::TempFolder parent;
    const auto regularFile = parent.file("regular");
    ASSERT_TRUE(regularFile.replaceWithText("x"));

    juce::String problem = "unset";
    EXPECT_EQ(makeTempCaptureFileIn(regularFile, ".wav", &problem), juce::File());
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_EQ(makeDragCopyFileIn(regularFile, &problem), juce::File());
    EXPECT_EQ(regularFile.loadFileAsString(), "x");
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
