#include "engine/midi/CompleteFileWrite.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

// Hands the first `keep` bytes on to the file and loses the rest, yet reports every write as
// done, as the framework's file stream does when the disk fills; or fails the write that
// crosses `keep` when `reportLoss` is set.
class LosingStream : public juce::OutputStream
{
public:
    LosingStream(juce::OutputStream& to, size_t bytesKept, bool saysSo)
        : file(to), keep(bytesKept), reportLoss(saysSo)
    {
    }

    bool write(const void* data, size_t numBytes) override
    {
        const auto kept = std::min(numBytes, keep - std::min(keep, position));
        position += numBytes;
        return file.write(data, kept) && (kept == numBytes || !reportLoss);
    }
    void flush() override { file.flush(); }
    bool setPosition(juce::int64) override { return false; }
    juce::int64 getPosition() override { return static_cast<juce::int64>(position); }

private:
    juce::OutputStream& file;
    size_t keep, position = 0;
    bool reportLoss;
};

OutputStreamFilter losingAfter(size_t keep, bool reportLoss = false)
{
    return [=](juce::OutputStream& file)
    { return std::make_unique<LosingStream>(file, keep, reportLoss); };
}

juce::MemoryBlock someBytes(size_t size)
{
    juce::MemoryBlock bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

TEST(CompleteFileWrite, AShortWriteFailsAndLeavesNoFile)
{
    // Short anywhere, said or unsaid by the stream: the first byte, mid-way, the last byte, and
    // beyond the file's buffer.
    test::TempFolder temp;
    const auto file = temp.file("cut.bin");
    struct Case
    {
        size_t size, keep;
        bool reportLoss;
    };
    const Case cases[] = {{1000, 0, false},       {1000, 500, false}, {1000, 999, false},
                          {100000, 40000, false}, {1000, 500, true},  {100000, 99999, true}};
    for (const auto& c : cases)
    {
        EXPECT_FALSE(
            writeFileCompletely(file, someBytes(c.size), losingAfter(c.keep, c.reportLoss)))
            << c.size << " " << c.keep << " " << c.reportLoss;
        EXPECT_FALSE(file.exists()) << c.size << " " << c.keep;
    }
}

TEST(CompleteFileWrite, AWholeWriteHoldsExactlyTheBytes)
{
    // Through a stream that loses nothing, and over a longer file that must not leave its tail.
    test::TempFolder temp;
    const auto file = temp.file("whole.bin");
    ASSERT_TRUE(file.replaceWithText(juce::String::repeatedString("old ", 10000)));
    const auto bytes = someBytes(1000);
    ASSERT_TRUE(writeFileCompletely(file, bytes, losingAfter(bytes.getSize())));
    juce::MemoryBlock now;
    ASSERT_TRUE(file.loadFileAsData(now));
    EXPECT_EQ(now, bytes);
    ASSERT_TRUE(writeFileCompletely(file, someBytes(100000)));
    EXPECT_EQ(file.getSize(), 100000);
}

TEST(CompleteFileWrite, AFolderIsNeitherWrittenNorRemoved)
{
    test::TempFolder temp;
    const auto folder = temp.file("folder");
    ASSERT_TRUE(folder.createDirectory());
    EXPECT_FALSE(writeFileCompletely(folder, someBytes(10)));
    EXPECT_TRUE(folder.isDirectory());
}

} // namespace
} // namespace tambrelo
