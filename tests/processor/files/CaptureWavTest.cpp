/*
 * Tests writeCaptureWav(file, buffer, channels, frames, sampleRate) by reading its files back
 * through the WAV reader. The checks cover the format and header bytes, stereo folded to mono at
 * half of each channel, every frame across a long buffer, replacement of an older file, and
 * refusal of bad arguments and unwritable paths. Where the process's file size can be limited,
 * they also check that a write failing partway leaves no file. Expected sample values come from
 * as16Bit, which rebuilds the 16-bit rounding of the writer.
 */
#include "processor/files/CaptureWav.h"

#include "tests/support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <limits>
#include <memory>
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <sys/resource.h>
// Set only where sys/resource.h is included, and gates ScopedFileSizeLimit and the test that uses
// it.
#define TAMBRELO_TEST_FILE_SIZE_LIMIT 1
#endif

namespace tambrelo
{
namespace
{

juce::AudioBuffer<float> stereo(int frames, float left, float right)
{
    juce::AudioBuffer<float> buffer(2, frames);
    juce::FloatVectorOperations::fill(buffer.getWritePointer(0), left, frames);
    juce::FloatVectorOperations::fill(buffer.getWritePointer(1), right, frames);
    return buffer;
}

// The reader is given ownership of the stream; it is null when the file is not a readable WAV.
std::unique_ptr<juce::AudioFormatReader> openWav(const juce::File& file)
{
    juce::WavAudioFormat format;
    return std::unique_ptr<juce::AudioFormatReader>(
        format.createReaderFor(file.createInputStream().release(), true));
}

// The 16-bit value that the WAV writer makes of a float sample, as the reader gives it back.
float as16Bit(float sample)
{
    // Scales to the full int range, clamps at -1 and 1, then keeps the top 16 bits; -1.0 gives
    // INT_MIN, which shifts to -32768, which divides to -1.0.
    const double scaled = std::numeric_limits<int>::max() * static_cast<double>(sample);
    const int full = sample <= -1.0f  ? std::numeric_limits<int>::min()
                     : sample >= 1.0f ? std::numeric_limits<int>::max()
                                      : juce::roundToInt(scaled);
    // The shift keeps the sign, so results run from -1.0 up to 32767/32768 for 1.0.
    return static_cast<float>(static_cast<juce::int16>(full >> 16)) / 32768.0f;
}

TEST(CaptureWav, WritesMono16BitAtTheHostRate)
{
    test::TempFolder folder;
    const auto wav = folder.file("capture.wav");
    // 441000 frames at 44100 Hz is ten seconds.
    const auto capture = stereo(441000, 0.5f, 0.5f);
    ASSERT_TRUE(writeCaptureWav(wav, capture, 2, 441000, 44100.0));

    const auto reader = openWav(wav);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->numChannels, 1u);
    EXPECT_EQ(reader->bitsPerSample, 16u);
    EXPECT_FALSE(reader->usesFloatingPointData);
    EXPECT_EQ(reader->sampleRate, 44100.0);
    EXPECT_EQ(reader->lengthInSamples, 441000);

    // A RIFF WAVE file whose RIFF size covers the whole file, which ends with the 16-bit data.
    juce::MemoryBlock bytes;
    ASSERT_TRUE(wav.loadFileAsData(bytes));
    ASSERT_GT(bytes.getSize(), 44u);
    const auto* const data = static_cast<const char*>(bytes.getData());
    EXPECT_EQ(juce::String(data, 4), "RIFF");
    EXPECT_EQ(juce::String(data + 8, 4), "WAVE");
    // The RIFF size leaves out the 8 bytes of the "RIFF" tag and the size field itself.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(data + 4), bytes.getSize() - 8);
    const char tag[] = {'d', 'a', 't', 'a'}; // after "fmt " and any padding chunk
    const auto dataTag = std::search(data, data + 256, tag, tag + 4) - data;
    ASSERT_LT(dataTag, 256);
    // Mono 16-bit data takes 2 bytes a frame: 441000 × 2 = 882000.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(data + dataTag + 4), 441000u * 2u);
    // The data chunk's tag, its 8 header bytes and its 882000 bytes reach exactly the file's end,
    // so nothing follows the samples.
    EXPECT_EQ(static_cast<size_t>(dataTag) + 8 + 441000 * 2, bytes.getSize());

    juce::AudioBuffer<float> back(1, 441000);
    // Reads 441000 samples from file position 0 into the buffer's start, filling only the left
    // (single) channel.
    ASSERT_TRUE(reader->read(&back, 0, 441000, 0, true, false));
    EXPECT_EQ(back.getSample(0, 0), as16Bit(0.5f));
    EXPECT_EQ(back.getSample(0, 440999), as16Bit(0.5f));
    // Every sample lies within one 16-bit step of 0.5.
    EXPECT_NEAR(back.getMagnitude(0, 0, 441000), 0.5f, 1.0f / 32768.0f);
}

TEST(CaptureWav, OppositeChannelsCancel)
{
    test::TempFolder folder;
    const auto wav = folder.file("capture.wav");
    ASSERT_TRUE(writeCaptureWav(wav, stereo(48000, 0.5f, -0.5f), 2, 48000, 48000.0));

    const auto reader = openWav(wav);
    ASSERT_NE(reader, nullptr);
    juce::AudioBuffer<float> back(1, 48000);
    ASSERT_TRUE(reader->read(&back, 0, 48000, 0, true, false));
    // Halves of 0.5 and -0.5 sum to exactly zero.
    EXPECT_EQ(back.getMagnitude(0, 0, 48000), 0.0f);
}

TEST(CaptureWav, EveryFrameSurvivesTheChunkSeams)
{
    // Several mixing chunks and a ragged end; each frame has its own value, so a dropped or
    // repeated frame at a seam shows.
    constexpr int frames = 3 * 65536 + 17;
    // The 100 frames past the captured count must not reach the file.
    juce::AudioBuffer<float> capture(2, frames + 100); // longer than the captured part
    for (int i = 0; i < capture.getNumSamples(); ++i)
    {
        // Left cycles through 2001 values from -1.0 to 1.0 in steps of 0.001; right through 977
        // values in [0, 1).
        capture.setSample(0, i, static_cast<float>(i % 2001) / 1000.0f - 1.0f);
        capture.setSample(1, i, static_cast<float>(i % 977) / 977.0f);
    }

    test::TempFolder folder;
    const auto wav = folder.file("capture.wav");
    ASSERT_TRUE(writeCaptureWav(wav, capture, 2, frames, 96000.0));

    const auto reader = openWav(wav);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->sampleRate, 96000.0);
    ASSERT_EQ(reader->lengthInSamples, frames);
    juce::AudioBuffer<float> back(1, frames);
    ASSERT_TRUE(reader->read(&back, 0, frames, 0, true, false));
    for (int i = 0; i < frames; ++i)
    {
        // At frame 0, left -1.0 and right 0.0 give -0.5.
        const float mono = capture.getSample(0, i) * 0.5f + capture.getSample(1, i) * 0.5f;
        ASSERT_EQ(back.getSample(0, i), as16Bit(mono)) << "frame " << i;
    }
}

TEST(CaptureWav, ReplacesAnOlderFile)
{
    test::TempFolder folder;
    const auto wav = folder.file("capture.wav");
    ASSERT_TRUE(writeCaptureWav(wav, stereo(44100, 0.25f, 0.25f), 2, 44100, 44100.0));
    const auto longSize = wav.getSize();
    // Writes just 1 of the buffer's 100 frames.
    ASSERT_TRUE(writeCaptureWav(wav, stereo(100, 0.25f, 0.25f), 2, 1, 44100.0));

    // A smaller size shows the old file was cut back, not overwritten in place.
    EXPECT_LT(wav.getSize(), longSize);
    const auto reader = openWav(wav);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 1);
}

TEST(CaptureWav, RefusesWhatCannotBeWritten)
{
    test::TempFolder folder;
    const auto capture = stereo(1000, 0.5f, 0.5f);
    const auto wav = folder.file("capture.wav");
    const auto regularFile = folder.file("regular");
    ASSERT_TRUE(regularFile.replaceWithText("x"));

    EXPECT_FALSE(writeCaptureWav(wav, capture, 2, 0, 44100.0));    // nothing captured
    EXPECT_FALSE(writeCaptureWav(wav, capture, 0, 1000, 44100.0)); // no channels
    EXPECT_FALSE(writeCaptureWav(wav, capture, 3, 1000, 44100.0)); // more than the buffer has
    // 1001 frames is one more than the buffer holds.
    EXPECT_FALSE(writeCaptureWav(wav, capture, 2, 1001, 44100.0));
    // A default File has no path.
    EXPECT_FALSE(writeCaptureWav(juce::File(), capture, 2, 1000, 44100.0));
    // None of the refused calls leaves a file behind.
    EXPECT_FALSE(wav.exists());

    // No folder can be made under a regular file, so this path cannot be written, and the file
    // must stay untouched.
    const auto underFile = regularFile.getChildFile("capture.wav");
    EXPECT_FALSE(writeCaptureWav(underFile, capture, 2, 1000, 44100.0));
    EXPECT_EQ(regularFile.loadFileAsString(), "x");
}

#if TAMBRELO_TEST_FILE_SIZE_LIMIT

// Lets files of this process grow only to a given size, as a full disk would.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        // With SIGXFSZ ignored, going past the limit makes the write fail with an error rather
        // than ending the process.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN); // a failed write instead of a signal
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the
        // soft limit again without root.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

TEST(CaptureWav, AFailedWriteLeavesNoFile)
{
    test::TempFolder folder;
    const auto capture = stereo(88200, 0.5f, 0.5f);
    const auto complete = folder.file("complete.wav");
    // A complete write gives the full size that the limits below are cut from.
    ASSERT_TRUE(writeCaptureWav(complete, capture, 2, 88200, 44100.0));
    const auto fullSize = complete.getSize();

    // Cut in the middle of the samples, and in the very last bytes of the final flush.
    for (const juce::int64 limit : {fullSize / 2, fullSize - 10})
    {
        const auto wav = folder.file("capture.wav");
        bool written = true;
        {
            // The limit ends with this block, so the checks below run without it.
            const ScopedFileSizeLimit disk(static_cast<rlim_t>(limit));
            written = writeCaptureWav(wav, capture, 2, 88200, 44100.0);
        }
        EXPECT_FALSE(written) << "limit " << limit;
        // A write cut at either point must remove its partial file.
        EXPECT_FALSE(wav.exists()) << "limit " << limit;
    }
}

#endif

} // namespace
} // namespace tambrelo
