#include "tools/common/OutputFile.h"

#include "tools/common/SameFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace tambrelo::tools
{
namespace
{

namespace fs = std::filesystem;

// The names in a folder, hidden ones too.
juce::StringArray namesIn(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry :
         fs::directory_iterator(fs::path(folder.getFullPathName().toWideCharPointer())))
        names.add(juce::String(entry.path().filename().wstring().c_str()));
    names.sort(false);
    return names;
}

TEST(OutputFileTest, AFailedWriteKeepsTheEarlierFileWhole)
{
    // A write that fails with nothing written or with part of a file, or says done and wrote
    // nothing: the earlier file stays as it was and no hidden file is left beside it.
    const test::TempFolder folder;
    const auto file = folder.file("drums.mid");
    ASSERT_TRUE(file.replaceWithText("earlier"));
    const std::function<bool(const juce::File&)> failures[] = {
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
    };
    for (const auto& write : failures)
    {
        EXPECT_FALSE(replaceOutputFile(file, write));
        EXPECT_EQ(file.loadFileAsString(), "earlier");
        EXPECT_EQ(namesIn(folder.path()), juce::StringArray{"drums.mid"});
    }
}

TEST(OutputFileTest, ASuccessfulWriteTakesThePlaceOfTheEarlierFile)
{
    const test::TempFolder folder;
    const auto file = folder.file("drums.mid");
    ASSERT_TRUE(file.replaceWithText("earlier"));
    juce::File written;
    EXPECT_TRUE(replaceOutputFile(file,
                                  [&](const juce::File& staging)
                                  {
                                      written = staging;
                                      return staging.replaceWithText("new");
                                  }));
    EXPECT_EQ(file.loadFileAsString(), "new");
    EXPECT_EQ(written.getParentDirectory(), folder.path()); // beside it, so one rename is enough
    EXPECT_TRUE(written.getFileName().startsWith("."));
    EXPECT_EQ(namesIn(folder.path()), juce::StringArray{"drums.mid"});
}

TEST(OutputFileTest, ALinkLeadsToTheFileItNames)
{
    // Through a chain of two links to a file in another folder; the written file is the one at
    // the chain's end, and nothing at the path is refused.
    const test::TempFolder folder;
    const auto target = folder.file("sub/target.mid");
    ASSERT_TRUE(target.getParentDirectory().createDirectory());
    ASSERT_TRUE(target.replaceWithText("earlier"));
    std::error_code error;
    const auto path = [](const juce::File& f)
    { return fs::path(f.getFullPathName().toWideCharPointer()); };
    fs::create_symlink("sub/target.mid", path(folder.file("first.mid")), error);
    fs::create_symlink("first.mid", path(folder.file("second.mid")), error);
    if (error)
        GTEST_SKIP() << "no links on this system";

    juce::String problem;
    const auto file = outputFileFor(folder.file("second.mid"), problem);
    EXPECT_TRUE(problem.isEmpty()) << problem;
    EXPECT_TRUE(isSameExistingFile(file, target)) << file.getFullPathName();
    EXPECT_EQ(file.getFileName(), "target.mid");
}

TEST(OutputFileTest, AMissingFileOrItsMissingFolderIsTheWritesToTry)
{
    const test::TempFolder folder;
    juce::String problem;
    for (const auto& path : {folder.file("new.mid"), folder.file("no/such/folder/new.mid")})
    {
        EXPECT_EQ(outputFileFor(path, problem), path);
        EXPECT_TRUE(problem.isEmpty()) << problem;
    }
}

} // namespace
} // namespace tambrelo::tools
