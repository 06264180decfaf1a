/*
 * Exercises writeUserFile and userFileTarget on a real temporary folder. Across the cases a write
 * lands in a short hidden staging file beside its target and takes the target's place by one
 * rename, while any failure, refusal or throw leaves the earlier file unchanged and the folder
 * listing as it was. Links are followed to the file they name. A failed or refused write reports
 * through problem, which starts with could not write and the path, or with the path and a reason.
 * namesIn lists folders through std::filesystem, so a staging file left behind would show.
 */
#include "engine/files/UserFile.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <system_error>

namespace tambrelo
{
namespace
{

namespace fs = std::filesystem;

fs::path pathOf(const juce::File& file)
{
    // Built from the wide-character full path so that std::filesystem sees the same file JUCE
    // names.
    return fs::path(file.getFullPathName().toWideCharPointer());
}

// The names in a folder, hidden ones too.
juce::StringArray namesIn(const juce::File& folder)
{
    juce::StringArray names;
    // directory_iterator lists every entry, dot files included.
    for (const auto& entry : fs::directory_iterator(pathOf(folder)))
        names.add(juce::String(entry.path().filename().wstring().c_str()));
    // Sorted case-sensitively so the list compares equal to the expected arrays whatever order the
    // directory gives.
    names.sort(false);
    return names;
}

juce::MemoryBlock bytesOf(const char* text)
{
    // Takes the bytes without the terminating zero.
    return juce::MemoryBlock(text, std::strlen(text));
}

TEST(UserFileTest, AFailedWriteKeepsTheEarlierFileWhole)
{
    // A writer that fails with nothing written or with part of a file, says done and wrote
    // nothing, or throws: the earlier file stays as it was and nothing is left beside it.
    const test::TempFolder folder;
    const auto file = folder.file("drums.mid");
    ASSERT_TRUE(file.replaceWithText("earlier"));
    const UserFileWriter failures[] = {
        [](const juce::File&) { return false; },
        [](const juce::File& staging)
        {
            staging.replaceWithText("part");
            return false;
        },
        [](const juce::File& staging)
        {
            staging.deleteFile();
            return true; // says done, wrote nothing
        },
        [](const juce::File& staging) -> bool
        {
            staging.replaceWithText("part");
            throw std::bad_alloc();
        },
    };
    for (const auto& write : failures)
    {
        juce::String problem;
        // The throwing writer may let bad_alloc out of writeUserFile; either outcome is accepted,
        // and the checks after the try run for both.
        try
        {
            EXPECT_FALSE(writeUserFile(file, write, problem));
            EXPECT_TRUE(problem.startsWith("could not write " + file.getFullPathName())) << problem;
        }
        catch (const std::bad_alloc&)
        {
        }
        EXPECT_EQ(file.loadFileAsString(), "earlier");
        EXPECT_EQ(namesIn(folder.path()), juce::StringArray{"drums.mid"});
    }
}

TEST(UserFileTest, AWholeWriteTakesThePlaceOfTheEarlierFile)
{
    // By bytes and by a writer, over an earlier file and to a new name: the file holds the new
    // bytes, written under a short hidden name beside it (one rename within its folder), and
    // nothing else is left there.
    const test::TempFolder folder;
    // The earlier text is longer than either new one, so bytes left over from it would show in the
    // loaded text.
    ASSERT_TRUE(folder.file("earlier.mid").replaceWithText("an earlier and much longer take"));
    for (const auto* name : {"earlier.mid", "new.mid"})
    {
        const auto file = folder.file(name);
        juce::String problem;
        ASSERT_TRUE(writeUserFile(file, bytesOf("MThd new"), problem)) << problem;
        EXPECT_EQ(file.loadFileAsString(), "MThd new");

        // Records the staging file the writer is handed, so its folder and name can be checked
        // afterwards.
        juce::File staged;
        const auto write = [&](const juce::File& staging)
        {
            staged = staging;
            return staging.replaceWithText("MThd newer");
        };
        ASSERT_TRUE(writeUserFile(file, write, problem)) << problem;
        EXPECT_EQ(file.loadFileAsString(), "MThd newer");
        // The staging file sits in the target's own folder under a dot name of at most 16
        // characters.
        EXPECT_EQ(staged.getParentDirectory(), folder.path());
        EXPECT_TRUE(staged.getFileName().startsWith("."));
        EXPECT_LE(staged.getFileName().length(), 16);
    }
    EXPECT_EQ(namesIn(folder.path()), (juce::StringArray{"earlier.mid", "new.mid"}));
}

TEST(UserFileTest, ALinkIsWrittenThroughToTheFileItNames)
{
    // Through a chain of two links to a file in another folder: the file at the chain's end
    // takes the new bytes, and both links stay links.
    const test::TempFolder folder;
    const auto target = folder.file("sub/target.mid");
    ASSERT_TRUE(target.getParentDirectory().createDirectory());
    ASSERT_TRUE(target.replaceWithText("earlier"));
    std::error_code error;
    // Link targets are relative to the link's folder: second.mid leads to first.mid, which leads
    // to sub/target.mid.
    fs::create_symlink("sub/target.mid", pathOf(folder.file("first.mid")), error);
    fs::create_symlink("first.mid", pathOf(folder.file("second.mid")), error);
    if (error)
        GTEST_SKIP() << "no links on this system";

    juce::String problem;
    const auto file = userFileTarget(folder.file("second.mid"), problem);
    ASSERT_TRUE(file) << problem;
    // userFileTarget resolves both links, and equivalent checks that it reached the same file as
    // target.
    EXPECT_TRUE(fs::equivalent(pathOf(*file), pathOf(target)));
    EXPECT_EQ(file->getFileName(), "target.mid");

    ASSERT_TRUE(writeUserFile(folder.file("second.mid"), bytesOf("MThd"), problem)) << problem;
    EXPECT_EQ(target.loadFileAsString(), "MThd");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(pathOf(folder.file("first.mid")))));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(pathOf(folder.file("second.mid")))));
    // The staging file went into the target's folder, not the links', and nothing of it is left
    // there.
    EXPECT_EQ(namesIn(target.getParentDirectory()), juce::StringArray{"target.mid"});
}

TEST(UserFileTest, AMissingFileOrItsMissingFolderIsTheWritesToTry)
{
    const test::TempFolder folder;
    const auto missingFolder = folder.file("no/such/folder/new.mid");
    juce::String problem;
    for (const auto& path : {folder.file("new.mid"), missingFolder})
    {
        // A missing file, and one in a missing folder, are both returned as they stand with no
        // problem set.
        EXPECT_EQ(userFileTarget(path, problem), path);
        EXPECT_TRUE(problem.isEmpty()) << problem;
    }
    EXPECT_FALSE(writeUserFile(missingFolder, bytesOf("MThd"), problem));
    EXPECT_TRUE(problem.startsWith("could not write " + missingFolder.getFullPathName() + ": "))
        << problem;
    // The failed write creates none of the missing folders.
    EXPECT_FALSE(folder.file("no").exists());
}

TEST(UserFileTest, APathThatCannotTakeTheFileIsRefusedWithWhyAndLeftAlone)
{
    const test::TempFolder folder;
    juce::String longName;
    // 252 letters plus .mid make a 256-character name, one more than the 255 the next test writes.
    for (int i = 0; i < 252; ++i)
        longName += "a";
    struct Case
    {
        const char* what;
        std::function<juce::File()> make; // an empty file: not on this system
        const char* refusal;
    };
    const Case cases[] = {
        {"folder",
         [&]
         {
             const auto path = folder.file("folder.mid");
             // Creating a child makes folder.mid a folder, since create builds the missing parent.
             path.getChildFile("in.mid").create();
             return path;
         },
         "is a folder"},
        {"read-only file",
         [&]
         {
             const auto path = folder.file("read-only.mid");
             path.replaceWithText("earlier");
             path.setReadOnly(true);
             return path;
         },
         "is read-only"},
        {"dangling link",
         [&]
         {
             std::error_code error;
             fs::create_symlink("nowhere.mid", pathOf(folder.file("dangling.mid")), error);
             return error ? juce::File() : folder.file("dangling.mid");
         },
         "is a link that leads to no file"},
        {"name too long", [&] { return folder.file(longName + ".mid"); },
         "has a name too long for its folder"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto path = c.make();
        // An empty File marks a case this system could not set up, and that case is skipped.
        if (path == juce::File())
            continue;
        const auto before = namesIn(folder.path());
        juce::String problem;
        const auto refusal = path.getFullPathName() + " " + c.refusal;
        EXPECT_FALSE(userFileTarget(path, problem));
        EXPECT_TRUE(problem.startsWith(refusal)) << problem;
        EXPECT_FALSE(writeUserFile(path, bytesOf("MThd"), problem));
        EXPECT_TRUE(problem.startsWith(refusal)) << problem;
        // Neither call adds anything to the folder or takes anything out of it.
        EXPECT_EQ(namesIn(folder.path()), before);
    }
    EXPECT_EQ(folder.file("read-only.mid").loadFileAsString(), "earlier");
    EXPECT_TRUE(folder.file("folder.mid/in.mid").existsAsFile());
    folder.file("read-only.mid").setReadOnly(false);
}

TEST(UserFileTest, ANameAsLongAsTheFolderTakesIsWritten)
{
    // 255 bytes (on Windows 255 UTF-16 units): the staging name beside it is a short one.
    const test::TempFolder folder;
    juce::String name;
    // 251 letters plus .mid make 255, the longest name the folder takes.
    for (int i = 0; i < 251; ++i)
        name += "a";
    const auto file = folder.file(name + ".mid");
    juce::String problem;
    ASSERT_TRUE(writeUserFile(file, bytesOf("MThd"), problem)) << problem;
    EXPECT_EQ(file.loadFileAsString(), "MThd");
    EXPECT_EQ(namesIn(folder.path()), juce::StringArray{file.getFileName()});
}

TEST(UserFileTest, AFullDiskLeavesTheEarlierFileAndSaysWhy)
{
    // Room for 16 bytes only: over an earlier file and to a new name, nothing of the new file
    // is left, and the reason is the system's.
    const test::TempFolder folder;
    const auto earlier = folder.file("earlier.mid");
    ASSERT_TRUE(earlier.replaceWithText("earlier"));
    // 4096 zero bytes, far beyond the 16-byte cap.
    const juce::MemoryBlock part(4096, true);
    for (const auto& file : {earlier, folder.file("new.mid")})
    {
        juce::String problem;
        {
            // The cap lasts only for this block, so the checks below can read the files freely.
            const test::ScopedFileSizeLimit full(16);
            if (!full.isActive())
                GTEST_SKIP() << "no file size cap on this system";
            EXPECT_FALSE(writeUserFile(file, part, problem));
        }
        // The reason is the system's own text for a file over the size cap, appended after the
        // path.
        EXPECT_EQ(problem, "could not write " + file.getFullPathName() + ": File too large");
        EXPECT_EQ(earlier.loadFileAsString(), "earlier");
        EXPECT_EQ(namesIn(folder.path()), juce::StringArray{"earlier.mid"});
    }
}

TEST(UserFileTest, AFolderThatCannotBeWrittenKeepsTheEarlierFile)
{
    const test::TempFolder folder;
    const auto locked = folder.file("locked");
    ASSERT_TRUE(locked.createDirectory());
    const auto earlier = locked.getChildFile("take.mid");
    ASSERT_TRUE(earlier.replaceWithText("earlier take"));
    ASSERT_TRUE(locked.setReadOnly(true));
    // If the probe can be created, the folder is not really locked, so the checks are skipped.
    if (!locked.getChildFile("probe").create()) // root ignores permissions
    {
        juce::String problem;
        EXPECT_FALSE(writeUserFile(earlier, bytesOf("MThd"), problem));
        EXPECT_TRUE(problem.startsWith("could not write " + earlier.getFullPathName() + ": "))
            << problem;
        EXPECT_EQ(earlier.loadFileAsString(), "earlier take");
        EXPECT_EQ(namesIn(locked), juce::StringArray{"take.mid"});
    }
    // Restores write access to the folder whether or not the checks ran.
    locked.setReadOnly(false);
}

} // namespace
} // namespace tambrelo
