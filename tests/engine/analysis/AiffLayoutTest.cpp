/*
 * Checks readAiffLayout on AIFF and AIFF-C files built byte by byte, and createCheckedAiffReader
 * on files written to a temporary folder. A layout gives where the audio starts, the whole frames
 * the bytes hold beside those the format claims, bytes per frame, the format body the reader will
 * see and whether the file is AIFF-C. Files whose sizes, counts or sample formats lie must either
 * read as far as their bytes go or give no layout.
 */
#include "engine/analysis/AiffLayout.h"

#include "tests/engine/analysis/AiffBytes.h"
#include "tests/engine/analysis/ReaderExpectations.h"
#include "tests/engine/analysis/WavBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace tambrelo
{
namespace
{

using test::aiffChunk;
using test::be16;
using test::be32;
using test::commonBody;
using test::formAiff;
using test::soundBody;

// The stream reads the string's bytes without copying them, so the string must outlive it, which
// holds since both end with the call.
std::optional<AiffLayout> layoutOf(const std::string& bytes)
{
    juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
    return readAiffLayout(in);
}

// 1000 bytes of audio, which the shared 16-bit mono format claiming 500 frames exactly fills; most
// cases build on these two chunks.
const std::string audio(1000, '\x11');
const std::string common = aiffChunk("COMM", commonBody(1, 500, 8000));
const std::string sound = aiffChunk("SSND", soundBody(audio));

TEST(AiffLayout, TheAudioIsWhatTheFileHolds)
{
    const struct
    {
        const char* name;
        std::string bytes;
        // Plain dataStart: 12 bytes of FORM header, 26 of COMM chunk, 8 of SSND header and 8 of
        // offset and block size give 54; audio first gives 12 + 8 + 8 = 28, an offset of 4 gives
        // 58, and the 10-byte MARK and 8-byte cate add 18 for 72.
        juce::int64 dataStart, frames, claimedFrames;
    } cases[] = {
        {"plain", formAiff(common + sound), 54, 500, 500},
        {"the audio before the format", formAiff(sound + common), 28, 500, 500},
        {"a frame count of 4 billion",
         formAiff(aiffChunk("COMM", commonBody(1, 0xffffffffu, 8000)) + sound), 54, 500,
         0xffffffffu},
        {"an SSND claiming 4 GB",
         formAiff(common + aiffChunk("SSND", soundBody(audio), 0xffffffffu)), 54, 500, 500},
        {"cut short inside the audio", formAiff(common + sound).substr(0, 54 + 999), 54, 499, 500},
        {"more audio than frames", formAiff(aiffChunk("COMM", commonBody(1, 100, 8000)) + sound),
         54, 100, 100},
        {"an offset into the SSND",
         formAiff(common + aiffChunk("SSND", be32(4) + be32(0) + "xxxx" + audio)), 58, 500, 500},
        {"metadata before the audio",
         formAiff(aiffChunk("MARK", be16(0)) + aiffChunk("cate", "") + common + sound), 72, 500,
         500},
        // What follows the audio and format is never looked at.
        {"a trailing INST claiming 4 GB",
         formAiff(common + sound + aiffChunk("INST", "", 0xfffffff0u)), 54, 500, 500},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto layout = layoutOf(c.bytes);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->dataStart, c.dataStart);
        // frames counts the whole frames the bytes hold, capped by the claim: 999 bytes give 499
        // two-byte frames, and a claim of 100 keeps 100 though 500 are there.
        EXPECT_EQ(layout->frames, c.frames);
        // claimedFrames keeps the format's own count, even 4294967295, while an oversized SSND
        // size changes neither count.
        EXPECT_EQ(layout->claimedFrames, c.claimedFrames);
        EXPECT_EQ(layout->frameBytes, 2);
        // The plain COMM body: 2 bytes of channels, 4 of frame count, 2 of bits and 10 of rate.
        EXPECT_EQ(layout->common.getSize(), 18u);
    }

    // The reader takes the compression type of an AIFF-C format, and nothing after it.
    const auto typed = commonBody(2, 250, 8000) + "sowt" + "\x03" + "raw";
    // 4 for "AIFC", 34 for the COMM chunk's 8-byte header and 26-byte body, 1016 for the SSND
    // chunk's 8-byte header and 1008-byte body.
    const auto aifc = "FORM" + be32(4 + 34 + 1016) + "AIFC" + aiffChunk("COMM", typed) + sound;
    const auto layout = layoutOf(aifc);
    ASSERT_TRUE(layout.has_value());
    EXPECT_TRUE(layout->aifc);
    // 18 plain bytes and the 4-byte type; the name after it, here 4 bytes, is dropped.
    EXPECT_EQ(layout->common.getSize(), 22u);
    EXPECT_EQ(layout->frameBytes, 4);
    EXPECT_EQ(layout->frames, 250);
}

TEST(AiffLayout, FilesThatCannotBeReadSoundly)
{
    // Each case must give no layout: sizes reaching past the data or the FORM, chunks too short
    // for their fields, channel or bit counts out of range, sample formats the reader cannot take,
    // or a rate of zero or below.
    const struct
    {
        // A FORM size of 30 covers "AIFF" and the 26-byte COMM chunk only, leaving the SSND
        // outside.
        const char* name;
        // The rate cases keep the first 8 body bytes and replace the rate: ten zero bytes, or 8000
        // Hz with its exponent word 0x400B given the sign bit as 0xC00B.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"a FORM header alone", "FORM" + be32(4)},
        {"not AIFF", "FORM" + be32(1050) + "8SVX" + common + sound},
        {"a WAV file", test::riffWave(test::chunk("fmt ", test::pcmFormat(1, 8000)) +
                                      test::chunk("data", audio))},
        {"an INST before the audio claiming 4 GB",
         formAiff(aiffChunk("INST", "", 0xfffffff0u) + common + sound)},
        {"a MARK before the audio running past the end",
         formAiff(aiffChunk("MARK", be16(65535), 0x7ffffff0) + common + sound)},
        {"a format running past the end",
         formAiff(aiffChunk("COMM", commonBody(1, 500, 8000), 400))},
        {"a format of 16 bytes",
         formAiff(aiffChunk("COMM", commonBody(1, 500, 8000).substr(0, 16)) + sound)},
        {"a format cutting its compression type",
         formAiff(aiffChunk("COMM", commonBody(1, 500, 8000) + "so") + sound)},
        {"no channels", formAiff(aiffChunk("COMM", commonBody(0, 500, 8000)) + sound)},
        {"65535 channels, read as -1",
         formAiff(aiffChunk("COMM", commonBody(65535, 500, 8000)) + sound)},
        {"257 channels", formAiff(aiffChunk("COMM", commonBody(257, 500, 8000)) + sound)},
        {"no bits", formAiff(aiffChunk("COMM", commonBody(1, 500, 8000, 0)) + sound)},
        {"64 bits", formAiff(aiffChunk("COMM", commonBody(1, 500, 8000, 64)) + sound)},
        {"no SSND", formAiff(common + aiffChunk("MARK", be16(0)))},
        {"no format", formAiff(sound)},
        {"an SSND of 4 bytes", formAiff(common + aiffChunk("SSND", be32(0)))},
        {"an SSND claiming 4 GB before the format",
         formAiff(aiffChunk("SSND", soundBody(audio), 0xffffffffu) + common)},
        {"an offset past the end",
         formAiff(common + aiffChunk("SSND", be32(0x7ffffff0) + be32(0) + audio))},
        {"the audio beyond the FORM size", formAiff(common + sound, 30)},
        // The reader reads these integers as floats.
        {"floats of 16 bits",
         test::formAifc(aiffChunk("COMM", test::typedCommonBody(1, 500, 8000, 16, "fl32")) +
                        sound)},
        {"floats of 24 bits",
         test::formAifc(aiffChunk("COMM", test::typedCommonBody(1, 500, 8000, 24, "FL32")) +
                        sound)},
        {"an unknown compression",
         test::formAifc(aiffChunk("COMM", test::typedCommonBody(1, 500, 8000, 16, "ima4")) +
                        sound)},
        {"a rate of 0",
         formAiff(aiffChunk("COMM", commonBody(1, 500, 8000).substr(0, 8) + std::string(10, '\0')) +
                  sound)},
        {"a negative rate",
         formAiff(aiffChunk("COMM", commonBody(1, 500, 8000).substr(0, 8) + "\xc0\x0b" +
                                        test::extendedRate(8000).substr(2)) +
                  sound)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(layoutOf(c.bytes).has_value()) << c.name;

    // maxAudioFileChannels itself gives a layout, so the limit is inclusive.
    EXPECT_TRUE(
        layoutOf(formAiff(aiffChunk("COMM", commonBody(maxAudioFileChannels, 2, 8000)) + sound))
            .has_value());
}

// Samples of fewer bits than their container hold its most significant bits: the reader, which
// knows only whole bytes, is shown the container's size.
TEST(AiffLayout, SamplesAreReadAsTheirContainers)
{
    const struct
    {
        const char* name;
        std::string bytes;
        // bits is the size written into the format shown to the reader and frameBytes the channels
        // times whole container bytes: 20 bits round up to 24, 3 bytes, so 1000 bytes hold 333
        // frames.
        int bits, frameBytes;
    } cases[] = {
        {"16 bits", formAiff(aiffChunk("COMM", commonBody(2, 250, 8000, 16)) + sound), 16, 4},
        {"12 bits", formAiff(aiffChunk("COMM", commonBody(1, 500, 8000, 12)) + sound), 16, 2},
        {"12 bits, stereo", formAiff(aiffChunk("COMM", commonBody(2, 250, 8000, 12)) + sound), 16,
         4},
        {"20 bits", formAiff(aiffChunk("COMM", commonBody(1, 333, 8000, 20)) + sound), 24, 3},
        {"4 bits", formAiff(aiffChunk("COMM", commonBody(1, 1000, 8000, 4)) + sound), 8, 1},
        {"12 bits, little-endian",
         test::formAifc(aiffChunk("COMM", test::typedCommonBody(1, 500, 8000, 12, "sowt")) + sound),
         16, 2},
        {"floats",
         test::formAifc(aiffChunk("COMM", test::typedCommonBody(1, 250, 8000, 32, "fl32")) + sound),
         32, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto layout = layoutOf(c.bytes);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->frameBytes, c.frameBytes);
        EXPECT_EQ(layout->frames, 1000 / c.frameBytes);
        // The bits field follows 2 bytes of channels and 4 of frame count, at offset 6 of the COMM
        // body.
        const auto* shown = static_cast<const char*>(layout->common.getData());
        EXPECT_EQ(juce::ByteOrder::bigEndianShort(shown + 6), c.bits);
    }
}

// The reader sees the format and the audio that are there, and none of the file's metadata.
TEST(AiffLayout, TheCheckedReaderSeesOnlyFormatAndAudio)
{
    test::TempFolder temp;
    // Turned big-endian as AIFF stores them, under a COMM claiming 8000 mono frames at 8000 Hz.
    const auto samples = test::bigEndianSamples(test::toneBars(8000.0, 0.5, {0.5f, 0.25f}));
    // A cue marker, an instrument chunk and an empty cate chunk, written both before and after the
    // format and audio.
    const auto metadata = aiffChunk("MARK", be16(1) + be16(1) + be32(0) + "\x03" + "cue") +
                          aiffChunk("INST", std::string(20, '\0')) + aiffChunk("cate", "");
    const auto file = temp.file("tagged.aiff");
    ASSERT_TRUE(
        test::writeBytes(file, formAiff(metadata + aiffChunk("COMM", commonBody(1, 8000, 8000)) +
                                        aiffChunk("SSND", soundBody(samples)) + metadata)));

    const auto plain = temp.file("plain.aiff");
    ASSERT_TRUE(test::writeBytes(plain, formAiff(aiffChunk("COMM", commonBody(1, 8000, 8000)) +
                                                 aiffChunk("SSND", soundBody(samples)))));
    // The tagged file must read as the plain file with the same format and audio does.
    const auto reader = createCheckedAiffReader(file);
    ASSERT_NE(reader, nullptr);
    juce::AiffAudioFormat aiff;
    test::expectReadsAsThePlainFile(*reader, aiff, plain, 8000, 8000.0);

    // A file that does not exist gives no reader.
    EXPECT_EQ(createCheckedAiffReader(temp.file("missing.aiff")), nullptr);
}

} // namespace
} // namespace tambrelo
