/*
 * Checks readWavLayout and createCheckedWavReader on WAV and RF64 files built byte by byte by the
 * test helpers. layoutOf turns a string into a stream and returns the optional layout, so each
 * case is just bytes in and either an expected layout or none out. The first tests pin where the
 * audio starts and how many audio bytes the file holds against how many its header claims. They
 * also pin how the stored format is trimmed and rewritten. The second test lists files that must
 * be refused, and the last writes real files to a temporary folder and compares what the checked
 * reader sees with a plain file.
 */
#include "engine/analysis/WavLayout.h"

#include "tests/engine/analysis/ReaderExpectations.h"
#include "tests/engine/analysis/WavBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace tambrelo
{
namespace
{

using test::chunk;
using test::le16;
using test::le32;
using test::pcmFormat;
using test::riffWave;

// The stream points at the string's own bytes without keeping a copy, so the string must outlive
// it; here both live only for this call.
std::optional<WavLayout> layoutOf(const std::string& bytes)
{
    juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
    return readWavLayout(in);
}

// One mono PCM format at 8000 Hz whose body is 16 bytes, as the first test checks, so 24 bytes as
// a chunk. With the 12-byte RIFF header and an 8-byte data header, the audio of a plain file
// starts at 12 + 24 + 8 = 44.
const std::string format = chunk("fmt ", pcmFormat(1, 8000));
// A thousand bytes of audio, so dataBytes is 1000 wherever the file holds all of it.
const std::string audio(1000, '\x11');

TEST(WavLayout, TheAudioIsWhatTheFileHolds)
{
    // Each case gives the offset of the first audio byte, the audio bytes truly present and the
    // size the header claims; the last two differ when a file is cut short or claims more than it
    // holds.
    const struct
    {
        const char* name;
        std::string bytes;
        juce::int64 dataStart, dataBytes, claimedBytes;
    } cases[] = {
        {"plain", riffWave(format + chunk("data", audio)), 44, 1000, 1000},
        {"a data chunk claiming 4 GB", riffWave(format + chunk("data", audio, 0xffffffffu)), 44,
         1000, 0xffffffffu},
        {"cut short with its RIFF size intact",
         riffWave(format + chunk("data", std::string(5000, '\x11'))).substr(0, 44 + 999), 44, 999,
         5000},
        {"an RF64 size of a terabyte",
         test::rf64Wave(format + chunk("data", audio, 0xffffffffu), 1ull << 40), 80, 1000,
         1ll << 40},
        {"metadata before the audio",
         riffWave(chunk("LIST", "INFOISFT" + le32(4) + "tool") + format + chunk("data", audio)), 68,
         1000, 1000},
        // What follows the audio is never looked at: a cut-off chunk there leaves it whole.
        {"a trailing LIST running past the end",
         riffWave(format + chunk("data", audio) + chunk("LIST", "adtl", 0x7ffffff0)), 44, 1000,
         1000},
        {"a trailing cue chunk claiming a million points",
         riffWave(format + chunk("data", audio) + chunk("cue ", le32(1000000), 24000004)), 44, 1000,
         1000},
        {"the last format before the audio",
         riffWave(chunk("fmt ", pcmFormat(2, 8000)) + format + chunk("data", audio)), 68, 1000,
         1000},
    };
    // Worked numbers: the metadata LIST chunk is 8 + 16 = 24 bytes, moving the audio from 44 to
    // 68, and a second format chunk moves it the same way. The cut-short file keeps 44 + 999
    // bytes, so 999 are present of 5000 claimed. The RF64 start of 80 leaves 36 bytes ahead of the
    // format for its ds64 chunk.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto layout = layoutOf(c.bytes);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->dataStart, c.dataStart);
        EXPECT_EQ(layout->dataBytes, c.dataBytes);
        EXPECT_EQ(layout->claimedBytes, c.claimedBytes);
        // Each case ends its formats with the 16-byte mono one, so the kept format is 16 bytes and
        // its 16-bit channel field at offset 2 reads 1. Where a stereo format comes first, that 1
        // shows the later format is the one kept.
        EXPECT_EQ(layout->format.getSize(), 16u);
        EXPECT_EQ(juce::ByteOrder::littleEndianShort(
                      static_cast<const char*>(layout->format.getData()) + 2),
                  1);
    }

    // The reader takes at most the first 40 bytes of a format.
    const auto extensible = pcmFormat(1, 8000) + le16(22) + std::string(22, '\0');
    // The extensible format is 16 + 2 + 22 = 40 bytes and is kept whole; the second file adds 60
    // bytes after it, yet the kept size stays 40.
    EXPECT_EQ(
        layoutOf(riffWave(chunk("fmt ", extensible) + chunk("data", audio)))->format.getSize(),
        40u);
    EXPECT_EQ(
        layoutOf(riffWave(chunk("fmt ", extensible + std::string(60, 'x')) + chunk("data", audio)))
            ->format.getSize(),
        40u);
}

// Broken containers, chunks ahead of the audio that run past the end, missing or misplaced chunks,
// and formats outside what the reader handles must all give no layout.
TEST(WavLayout, FilesThatCannotBeReadSoundly)
{
    // A complete RF64 file, used below cut to its first 30 bytes for the case of a ds64 cut off.
    const auto ds64Only = test::rf64Wave(format + chunk("data", audio), 1000);
    // Worked numbers for some cases. A RIFF size of 28 covers only the 4-byte WAVE tag and the
    // 24-byte format, so the data chunk starts where the RIFF chunk ends. A 14-byte format stops
    // before the bits field at offset 14. Cutting at 30 bytes stops 10 bytes into the format's
    // body.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"a RIFF header alone", "RIFF" + le32(4)},
        {"not WAVE", "RIFF" + le32(1016) + "AVI " + format + chunk("data", audio)},
        {"another magic", "RIFX" + le32(1036) + "WAVE" + format + chunk("data", audio)},
        {"a LIST before the audio running past the end",
         riffWave(chunk("LIST", "adtl", 0x7ffffff0) + format + chunk("data", audio))},
        {"a cue chunk before the audio claiming 2 GB",
         riffWave(format + chunk("cue ", le32(1000000), 0x7ffffff0) + chunk("data", audio))},
        {"a format running past the end", riffWave(chunk("fmt ", pcmFormat(1, 8000), 4000))},
        {"cut inside the format", riffWave(format).substr(0, 30)},
        {"no format", riffWave(chunk("data", audio))},
        {"the format after the audio", riffWave(chunk("data", audio) + format)},
        {"a format of 14 bytes",
         riffWave(chunk("fmt ", pcmFormat(1, 8000).substr(0, 14)) + chunk("data", audio))},
        {"no channels", riffWave(chunk("fmt ", pcmFormat(0, 8000)) + chunk("data", audio))},
        {"257 channels", riffWave(chunk("fmt ", pcmFormat(257, 8000)) + chunk("data", audio))},
        {"65535 channels", riffWave(chunk("fmt ", pcmFormat(65535, 8000)) + chunk("data", audio))},
        {"no data chunk", riffWave(format + chunk("LIST", "INFO"))},
        {"the audio beyond the RIFF size", riffWave(format + chunk("data", audio), 28)},
        {"RF64 without ds64", "RF64" + le32(0xffffffffu) + "WAVE" + format + chunk("data", audio)},
        {"a ds64 of 20 bytes", "RF64" + le32(0xffffffffu) + "WAVE" +
                                   chunk("ds64", test::le64(1000) + test::le64(1000) + le32(0)) +
                                   format + chunk("data", audio)},
        {"a ds64 cut off", ds64Only.substr(0, 30)},
        // Formats the framework's reader cannot read soundly: it divides INT_MIN by -1 for the
        // first, never ends a read of 512 MiB frames for the second, reads integers as floats
        // for the float formats of 16 bits, and reads nothing of sample sizes it does not know.
        {"65 bits at 0xffffffff Hz",
         riffWave(chunk("fmt ", test::rawFormat(1, 1, 0xffffffffu, 0x80000000u, 1, 65)) +
                  chunk("data", audio))},
        {"65 bits with frames of 512 MiB",
         riffWave(chunk("fmt ", test::rawFormat(1, 1, 1, 512u << 20, 1, 65)) +
                  chunk("data", audio))},
        {"64 bits", riffWave(chunk("fmt ", pcmFormat(1, 8000, 64)) + chunk("data", audio))},
        {"33 bits",
         riffWave(chunk("fmt ", test::waveFormat(1, 1, 8000, 33, 40)) + chunk("data", audio))},
        {"no bits", riffWave(chunk("fmt ", pcmFormat(1, 8000, 0)) + chunk("data", audio))},
        {"floats of 16 bits",
         riffWave(chunk("fmt ", test::waveFormat(3, 1, 8000, 16, 16)) + chunk("data", audio))},
        {"floats of 64 bits",
         riffWave(chunk("fmt ", test::waveFormat(3, 1, 8000, 64, 64)) + chunk("data", audio))},
        {"extensible floats of 16 bits",
         riffWave(chunk("fmt ", test::extensibleFormat(1, 8000, 16, test::floatSubFormat)) +
                  chunk("data", audio))},
        {"extensible of an unknown sub-format",
         riffWave(chunk("fmt ", test::extensibleFormat(1, 8000, 16, std::string(16, '\x07'))) +
                  chunk("data", audio))},
        {"extensible without its sub-format",
         riffWave(
             chunk("fmt ", test::extensibleFormat(1, 8000, 16, test::pcmSubFormat).substr(0, 24)) +
             chunk("data", audio))},
        {"ADPCM",
         riffWave(chunk("fmt ", test::waveFormat(2, 1, 8000, 4, 8)) + chunk("data", audio))},
        {"a rate of 0", riffWave(chunk("fmt ", pcmFormat(1, 0)) + chunk("data", audio))},
        {"a rate beyond the reader's int",
         riffWave(chunk("fmt ", pcmFormat(1, 0x80000000u)) + chunk("data", audio))},
        {"12 bits in frames of 3 bytes",
         riffWave(chunk("fmt ", test::waveFormat(1, 1, 8000, 12, 24)) + chunk("data", audio))},
    };
    // Each case is named in its failure message, as the loop has no SCOPED_TRACE.
    for (const auto& c : cases)
        EXPECT_FALSE(layoutOf(c.bytes).has_value()) << c.name;

    // The channel bound itself is allowed.
    EXPECT_TRUE(layoutOf(riffWave(chunk("fmt ", pcmFormat(maxAudioFileChannels, 8000)) +
                                  chunk("data", audio)))
                    .has_value());
}

// Samples of fewer bits than their container hold the most significant bits of it, the rest
// zero: the reader, which knows only whole bytes, is shown the container's size.
TEST(WavLayout, SamplesAreReadAsTheirContainers)
{
    // Each case gives a format and the bits expected at offset 14 of the format handed to the
    // reader. That is the container's size: 16 for 12-bit samples in 16-bit containers, even
    // though the file's own field says 12.
    const struct
    {
        const char* name;
        std::string format;
        int bits;
    } cases[] = {
        {"16 bits", pcmFormat(2, 8000, 16), 16},
        {"12 bits in 16", test::waveFormat(1, 1, 8000, 12, 16), 16},
        {"12 bits in 16, stereo", test::waveFormat(1, 2, 8000, 12, 16), 16},
        {"20 bits in 24", test::waveFormat(1, 1, 8000, 20, 24), 24},
        {"4 bits in 8", test::waveFormat(1, 1, 8000, 4, 8), 8},
        {"floats", test::waveFormat(3, 1, 8000, 32, 32), 32},
        {"extensible, 12 bits in 16",
         test::waveFormat(0xfffe, 1, 8000, 12, 16) + le16(22) + le16(12) + le32(4) +
             test::pcmSubFormat,
         16},
        {"extensible floats", test::extensibleFormat(2, 8000, 32, test::floatSubFormat), 32},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto layout = layoutOf(riffWave(chunk("fmt ", c.format) + chunk("data", audio)));
        ASSERT_TRUE(layout.has_value());
        // The format handed on keeps the file's own length, the extensible ones included.
        EXPECT_EQ(layout->format.getSize(), c.format.size());
        const auto* shown = static_cast<const char*>(layout->format.getData());
        EXPECT_EQ(juce::ByteOrder::littleEndianShort(shown + 14), c.bits);
        // Everything else as the file has it.
        EXPECT_EQ(std::string(shown, 14), c.format.substr(0, 14));
        EXPECT_EQ(std::string(shown + 16, c.format.size() - 16), c.format.substr(16));
    }
}

// The reader sees the format and the audio that are there, and none of the file's metadata.
TEST(WavLayout, TheCheckedReaderSeesOnlyFormatAndAudio)
{
    // The tagged file holds the same LIST, iXML and cue chunks both before and after its format
    // and audio. The plain file holds only the format and the same samples. The checked reader of
    // the tagged file must read just as the plain file does.
    test::TempFolder temp;
    const auto samples = test::toneBars(8000.0, 0.5, {0.5f, 0.25f});
    const auto metadata = chunk("LIST", "INFOISFT" + le32(4) + "tool") +
                          chunk("iXML", "<BWFXML>\xff\xbe</BWFXML>") +
                          chunk("cue ", le32(1) + std::string(24, '\0'));
    const auto file = temp.file("tagged.wav");
    ASSERT_TRUE(
        test::writeBytes(file, riffWave(metadata + format + chunk("data", samples) + metadata)));

    const auto plain = temp.file("plain.wav");
    ASSERT_TRUE(test::writeBytes(plain, riffWave(format + chunk("data", samples))));
    const auto reader = createCheckedWavReader(file);
    ASSERT_NE(reader, nullptr);
    juce::WavAudioFormat wav;
    test::expectReadsAsThePlainFile(*reader, wav, plain, 8000, 8000.0);

    // A path with no file behind it gives a null reader.
    EXPECT_EQ(createCheckedWavReader(temp.file("missing.wav")), nullptr);
}

} // namespace
} // namespace tambrelo
