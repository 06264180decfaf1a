#include "processor/files/TempFiles.h"

#include "tests/processor/RivalProcesses.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include "tests/processor/files/PosixTestFolders.h"

#include <optional>
#include <string>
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

using test::giveAway;
using test::nobody;
using test::nogroup;
using test::permissionsOf;
using test::ScopedVariable;
using test::setPermissions;
using test::sharedFolderIn;
using test::usersFolderName;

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

// Where others can make names, the user's folder has the user's id in its name; where only the
// user can, it keeps its plain name. Where others could also rename what is not theirs (no
// sticky bit, or a folder of another user's), the user's own folder in the cache folder stands
// in for it, and nothing is made in the folder given.
TEST(TempFiles, TheFolderIsTheUsersOwnWhereOthersCanMakeNames)
{
    enum class Folder
    {
        plain,
        users,
        standIn
    };
    struct Case
    {
        const char* what;
        mode_t mode;
        bool otherOwner, otherGroup;
        Folder folder;
    };
    const Case cases[] = {
        {"private", 0755, false, false, Folder::plain},
        {"owner only", 0700, false, false, Folder::plain},
        {"writable by the user's own group", 0775, false, false, Folder::plain},
        {"writable by all, sticky (/tmp)", 01777, false, false, Folder::users},
        {"writable by another group, sticky", 03775, false, true, Folder::users},
        {"writable by all", 0777, false, false, Folder::standIn},
        {"writable by another group", 0775, false, true, Folder::standIn},
        {"another user's", 0755, true, false, Folder::standIn},
        {"another user's, sticky", 01777, true, false, Folder::standIn},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const test::FolderWithCache scratch;
        const auto parent = scratch.file("parent");
        ASSERT_TRUE(parent.createDirectory());
        if ((c.otherOwner || c.otherGroup) &&
            !giveAway(parent, c.otherOwner ? nobody : static_cast<uid_t>(-1),
                      c.otherGroup ? nogroup : static_cast<gid_t>(-1)))
            continue; // only root can give a folder away
        setPermissions(parent, c.mode);
        if (c.otherOwner && ::access(parent.getFullPathName().toRawUTF8(), W_OK) != 0)
            continue; // and only root can then write in it
        if ((c.mode & (S_IWGRP | S_IWOTH)) == S_IWGRP && !c.otherGroup &&
            !test::primaryGroupIsUsersOwn())
            continue; // the user's primary group is shared with others here

        const auto temp = openTempFolderIn(parent);
        ASSERT_TRUE(temp.isUsable()) << temp.problem;
        const auto expected =
            c.folder == Folder::standIn
                ? scratch.standIn()
                : parent.getChildFile(c.folder == Folder::users ? usersFolderName()
                                                                : "QuorvalentCadrillo");
        EXPECT_EQ(temp.folder.getFullPathName(), expected.getFullPathName());
        EXPECT_TRUE(temp.folder.isDirectory());
        EXPECT_EQ(permissionsOf(temp.folder), 0700u);
        EXPECT_EQ(parent.getNumberOfChildFiles(juce::File::findFilesAndDirectories),
                  c.folder == Folder::standIn ? 0 : 1);
        EXPECT_EQ(openTempFolderIn(parent).folder.getFullPathName(), temp.folder.getFullPathName());
    }
}

// Whatever another user puts at the user's name first (a folder of theirs, a file, a link), the
// user's files go to the user's own folder in the cache folder, which no one else can reach, and
// every later call finds that folder again. What stands at the name is left alone.
TEST(TempFiles, ANameTakenFirstInASharedFolderBlocksNoOne)
{
    enum class Planted
    {
        foreignFolder,
        plainNameOnly, // the folder name that every user shared before
        file,
        linkToAFolder,
        linkToNothing
    };
    for (const auto planted : {Planted::foreignFolder, Planted::plainNameOnly, Planted::file,
                               Planted::linkToAFolder, Planted::linkToNothing})
    {
        SCOPED_TRACE(static_cast<int>(planted));
        const test::FolderWithCache scratch;
        const auto shared = sharedFolderIn(scratch);
        const auto taken = shared.getChildFile(usersFolderName());
        const auto elsewhere = scratch.file("elsewhere");
        ASSERT_TRUE(elsewhere.createDirectory());
        switch (planted)
        {
        case Planted::foreignFolder:
        case Planted::plainNameOnly:
        {
            const auto folder = planted == Planted::foreignFolder
                                    ? taken
                                    : shared.getChildFile("QuorvalentCadrillo");
            ASSERT_TRUE(folder.createDirectory());
            if (!giveAway(folder, nobody, nogroup))
                continue; // only root can give a folder away
            break;
        }
        case Planted::file:
            ASSERT_TRUE(taken.replaceWithText("someone else's"));
            break;
        case Planted::linkToAFolder:
            ASSERT_TRUE(elsewhere.createSymbolicLink(taken, false));
            break;
        case Planted::linkToNothing:
            ASSERT_TRUE(scratch.file("nowhere").createSymbolicLink(taken, false));
            break;
        }

        const auto first = openTempFolderIn(shared);
        ASSERT_TRUE(first.isUsable()) << first.problem;
        EXPECT_EQ(
            first.folder.getFullPathName(),
            (planted == Planted::plainNameOnly ? taken : scratch.standIn()).getFullPathName());
        EXPECT_TRUE(first.folder.isDirectory());
        EXPECT_FALSE(first.folder.isSymbolicLink());
        EXPECT_EQ(permissionsOf(first.folder), 0700u);

        for (int again = 0; again < 2; ++again)
            EXPECT_EQ(openTempFolderIn(shared).folder.getFullPathName(),
                      first.folder.getFullPathName());
        const auto wav = makeTempCaptureFileIn(shared, ".wav");
        EXPECT_EQ(wav.getParentDirectory().getFullPathName(), first.folder.getFullPathName());
        EXPECT_EQ(elsewhere.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
        if (planted == Planted::file)
        {
            EXPECT_EQ(taken.loadFileAsString(), "someone else's");
        }
    }
}

// An empty TMPDIR is no TMPDIR: the files go to /tmp, never to the root of the file system.
TEST(TempFiles, TheFolderFollowsTmpdir)
{
    test::TempFolder scratch;
    const auto privateFolder = scratch.file("private");
    ASSERT_TRUE(privateFolder.createDirectory());
    setPermissions(privateFolder, 0700);
    const auto shared = sharedFolderIn(scratch);

    const juce::File systemTmp("/tmp");
    const bool systemTmpIsShared =
        (permissionsOf(systemTmp) & S_IWOTH) != 0; // as it is almost everywhere
    // Left in place afterwards, as the plug-in leaves it: another test process may be using it.
    const auto inSystemTmp =
        systemTmp.getChildFile(systemTmpIsShared ? usersFolderName() : "QuorvalentCadrillo");

    struct Case
    {
        const char* what;
        std::optional<std::string> tmpdir;
        juce::File folder;
    };
    const Case cases[] = {
        {"unset", std::nullopt, inSystemTmp},
        {"empty", std::string(), inSystemTmp},
        {"a private folder", privateFolder.getFullPathName().toStdString(),
         privateFolder.getChildFile("QuorvalentCadrillo")},
        {"a shared sticky folder", shared.getFullPathName().toStdString(),
         shared.getChildFile(usersFolderName())},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ScopedVariable tmpdir("TMPDIR", c.tmpdir);
        if (!c.tmpdir || c.tmpdir->empty())
        {
            EXPECT_EQ(systemTempFolder().getFullPathName(), "/tmp");
        }

        juce::String problem;
        const auto wav = makeTempCaptureFile(".wav", &problem);
        EXPECT_TRUE(problem.isEmpty()) << problem;
        EXPECT_EQ(wav.getParentDirectory().getFullPathName(), c.folder.getFullPathName());
        EXPECT_TRUE(wav.deleteFile());
        const auto drag = makeDragCopyFile();
        EXPECT_EQ(drag.getParentDirectory().getFullPathName(), c.folder.getFullPathName());
        EXPECT_TRUE(drag.deleteFile());
    }
}

TEST(TempFiles, RefusesAFolderOfAnotherUser)
{
    test::TempFolder parent;
    const auto folder = parent.file("QuorvalentCadrillo");
    ASSERT_TRUE(folder.createDirectory());
    if (!giveAway(folder, nobody, static_cast<gid_t>(-1)))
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
