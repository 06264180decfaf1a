// The temporary folder where other users can change the way to it, in its Linux form: they play
// their part with root's means (another owner, another group), so most cases need root.
#include "processor/files/CaptureWav.h"
#include "processor/files/TempFiles.h"

#include "tests/processor/files/PosixTestFolders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tambrelo
{
namespace
{

using test::giveAway;
using test::nobody;
using test::nogroup;
using test::ScopedVariable;
using test::setPermissions;
using test::usersFolderName;

constexpr const char* plainName = "QuorvalentCadrillo";

bool isRoot()
{
    return ::geteuid() == 0;
}

juce::AudioBuffer<float> someCapture()
{
    juce::AudioBuffer<float> capture(2, 4410);
    capture.clear();
    capture.setSample(0, 100, 0.5f);
    return capture;
}

// What a user who can rename entries in `open` does to the way to `folder` once the plug-in has
// checked it: moves the first folder on the way aside and puts folders of their own in its
// place, down to `folder`. Nothing when the way does not pass through `open`.
void swapInRivalFolders(const juce::File& open, const juce::File& folder)
{
    if (!folder.isAChildOf(open))
        return;
    juce::Array<juce::File> way; // `folder`, its parent, ..., the child of `open`
    for (auto step = folder; step != open; step = step.getParentDirectory())
        way.add(step);
    ASSERT_EQ(::rename(way.getLast().getFullPathName().toRawUTF8(),
                       open.getChildFile("moved-aside").getFullPathName().toRawUTF8()),
              0);
    for (int i = way.size() - 1; i >= 0; --i)
    {
        ASSERT_EQ(::mkdir(way[i].getFullPathName().toRawUTF8(), 0777), 0);
        ASSERT_TRUE(giveAway(way[i], nobody, nogroup));
    }
}

// An access list that lets the user nobody write in the folder as its owner does; its group
// bits then show the list's mask (rwx). False where the file system keeps no such lists.
bool letNobodyWriteIn(const juce::File& folder)
{
    struct Entry
    {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t version = 2, noId = 0xffffffffu;
    const Entry entries[] = {{0x01, 7, noId},   // the owner
                             {0x02, 7, nobody}, // a named user
                             {0x04, 5, noId},   // the owning group
                             {0x10, 7, noId},   // the mask
                             {0x20, 5, noId}};  // everyone else
    std::vector<char> list(sizeof version + sizeof entries);
    std::memcpy(list.data(), &version, sizeof version);
    std::memcpy(list.data() + sizeof version, entries, sizeof entries);
    return ::setxattr(folder.getFullPathName().toRawUTF8(), "system.posix_acl_access", list.data(),
                      list.size(), 0) == 0;
}

// Wherever another user can rename what lies on the way to the folder (the folder given, or one
// above it, lets them write in it without the sticky bit), they could move the user's folder
// aside between the check and the open and put their own in its place, with a link to a file
// of the user's at the name claimed. The user's files go to a folder of the user's own instead,
// in the user's cache folder, and what the rival made first blocks nothing.
TEST(PrivateFolderPosix, NoOtherUserCanRedirectTheFilesBetweenTheCheckAndTheOpen)
{
    if (!isRoot())
        GTEST_SKIP() << "only root can play another user here";

    struct Case
    {
        const char* what;
        mode_t mode;
        bool othersGroup;        // the folder's group is nogroup
        bool sharedPrimaryGroup; // ... and the user's primary group too
        bool accessList;         // nobody may write through an access list
        bool aboveTheFolder;     // the folder given is a private one inside
    };
    const Case cases[] = {
        {"writable by all, no sticky bit", 0777, false, false, false, false},
        {"a team's folder: another group's, set-group-id, no sticky bit", 02775, true, false, false,
         false},
        {"writable by the user's primary group, which others share", 0775, true, true, false,
         false},
        {"writable by another user through its access list", 0775, false, false, true, false},
        {"private, inside a folder writable by all without the sticky bit", 0777, false, false,
         false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const test::FolderWithCache scratch;
        const auto notes = scratch.file("notes.txt");
        ASSERT_TRUE(notes.replaceWithText("the user's notes"));

        const auto open = scratch.file("open");
        ASSERT_TRUE(open.createDirectory());
        if (c.othersGroup)
        {
            ASSERT_TRUE(giveAway(open, static_cast<uid_t>(-1), nogroup));
        }
        setPermissions(open, c.mode);
        if (c.accessList && !letNobodyWriteIn(open))
            continue; // no access lists on this file system
        auto parent = open;
        if (c.aboveTheFolder)
        {
            parent = open.getChildFile("mine");
            ASSERT_EQ(::mkdir(parent.getFullPathName().toRawUTF8(), 0700), 0);
        }
        std::optional<test::ScopedEffectiveGroup> primaryGroup;
        if (c.sharedPrimaryGroup)
        {
            ASSERT_TRUE(primaryGroup.emplace(nogroup).wasTaken());
        }

        // The rival takes the names first.
        if (!c.aboveTheFolder)
            for (const auto& name : {juce::String(plainName), usersFolderName()})
            {
                ASSERT_TRUE(open.getChildFile(name).createDirectory());
                ASSERT_TRUE(giveAway(open.getChildFile(name), nobody, nogroup));
            }

        const auto temp = openTempFolderIn(parent);
        ASSERT_TRUE(temp.isUsable()) << temp.problem;
        swapInRivalFolders(open, temp.folder);
        const auto wav = claimNewFile(temp.folder, "quorvalent_capture_20261215_090507", ".wav");
        ASSERT_NE(wav, juce::File());
        if (wav.isAChildOf(open)) // in the rival's folder now, so the rival links the name away
        {
            ASSERT_TRUE(wav.deleteFile());
            ASSERT_TRUE(notes.createSymbolicLink(wav, false));
        }
        EXPECT_TRUE(writeCaptureWav(wav, someCapture(), 2, 4410, 44100.0));

        EXPECT_EQ(notes.loadFileAsString(), "the user's notes");
        EXPECT_EQ(temp.folder.getFullPathName(), scratch.standIn().getFullPathName());
        EXPECT_EQ(test::permissionsOf(temp.folder), 0700u);
        EXPECT_GT(wav.getSize(), 44);
        EXPECT_FALSE(wav.isSymbolicLink());
    }
}

// Others can make any number of names like the user's folder in a shared folder: finding the
// folder looks at none of them (it lists nothing), and none is ever used, not even a folder of
// the user's own.
TEST(PrivateFolderPosix, LookAlikeNamesPlayNoPartInFindingTheFolder)
{
    const test::FolderWithCache scratch;
    const auto shared = test::sharedFolderIn(scratch);
    ASSERT_TRUE(shared.getChildFile(usersFolderName()).replaceWithText("taken"));
    juce::Array<juce::File> lookAlikes;
    for (const auto* suffix : {"-000000", "-AAAAAA", "-zzzzzz"})
    {
        lookAlikes.add(shared.getChildFile(usersFolderName() + suffix));
        ASSERT_EQ(::mkdir(lookAlikes.getLast().getFullPathName().toRawUTF8(), 0700), 0);
    }

    for (int again = 0; again < 2; ++again)
    {
        const auto temp = openTempFolderIn(shared);
        ASSERT_TRUE(temp.isUsable()) << temp.problem;
        EXPECT_EQ(temp.folder.getFullPathName(), scratch.standIn().getFullPathName());
    }
    EXPECT_EQ(shared.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 4);
    for (const auto& lookAlike : lookAlikes)
        EXPECT_EQ(lookAlike.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

// The user's own folder is QuorvalentCadrillo in the user's cache folder: $XDG_CACHE_HOME when
// that is an absolute path, else ~/.cache, made when missing. Where there is none, or others
// could change the way to it too, the files are refused with the reason.
TEST(PrivateFolderPosix, TheUsersOwnFolderIsInTheirCacheFolder)
{
    test::TempFolder scratch;
    const auto open = scratch.file("open"); // lets others rename in it
    ASSERT_TRUE(open.createDirectory());
    setPermissions(open, 0777);
    const auto home = scratch.file("home");
    const auto xdg = scratch.file("xdg/cache");
    const auto path = [](const juce::File& folder)
    { return folder.getFullPathName().toStdString(); };

    struct Case
    {
        const char* what;
        std::optional<std::string> cacheHome, home;
        juce::File folder; // none: refused
        juce::String refusal;
    };
    const auto ownFolder = home.getChildFile(".cache").getChildFile(plainName);
    const auto* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const auto databaseFolder = juce::File(juce::String::fromUTF8(entry->pw_dir))
                                    .getChildFile(".cache")
                                    .getChildFile(plainName);
    // That one is the user's real folder: leave it as it was found.
    const bool databaseFolderWasThere = databaseFolder.isDirectory();
    const Case cases[] = {
        {"XDG_CACHE_HOME", path(xdg), path(home), xdg.getChildFile(plainName), {}},
        {"XDG_CACHE_HOME unset", std::nullopt, path(home), ownFolder, {}},
        {"XDG_CACHE_HOME empty", std::string(), path(home), ownFolder, {}},
        {"XDG_CACHE_HOME relative, which names no folder",
         "relative/cache",
         path(home),
         ownFolder,
         {}},
        {"HOME set but empty: the password database's home",
         std::nullopt,
         std::string(),
         databaseFolder,
         {}},
        {"a cache folder that others could change the way to",
         path(open.getChildFile("cache")),
         path(home),
         {},
         "Temporary folder refused: QuorvalentCadrillo is in a folder that other users can "
         "change."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ScopedVariable tmpdir("TMPDIR", open);
        const ScopedVariable cacheHome("XDG_CACHE_HOME", c.cacheHome);
        const ScopedVariable homeFolder("HOME", c.home);

        juce::String problem;
        const auto wav = makeTempCaptureFile(".wav", &problem);
        EXPECT_EQ(problem, c.refusal);
        if (c.folder == juce::File())
        {
            EXPECT_EQ(wav, juce::File());
            continue;
        }
        EXPECT_EQ(wav.getParentDirectory().getFullPathName(), c.folder.getFullPathName());
        EXPECT_EQ(test::permissionsOf(c.folder), 0700u);
        for (const auto& file : {makeTempMidiFileFor(wav), makeDragCopyFile()})
            EXPECT_EQ(file.getParentDirectory().getFullPathName(), c.folder.getFullPathName());
    }
    EXPECT_EQ(open.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    if (!databaseFolderWasThere)
        databaseFolder.deleteRecursively();
}

} // namespace
} // namespace tambrelo
