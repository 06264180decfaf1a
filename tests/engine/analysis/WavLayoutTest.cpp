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

std::optional<WavLayout> layoutOf(const std::string& bytes)
{
    juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
    return readWavLayout(in);
}

const std::string format = chunk("fmt ", pcmFormat(1, 8000));
const std::string audio(1000, '\x11');

TEST(WavLayout, TheAudioIsWhatTheFileHolds)
{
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
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto layout = layoutOf(c.bytes);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->dataStart, c.dataStart);
        EXPECT_EQ(layout->dataBytes, c.dataBytes);
        EXPECT_EQ(layout->claimedBytes, c.claimedBytes);
        EXPECT_EQ(layout->format.getSize(), 16u);
        EXPECT_EQ(juce::ByteOrder::littleEndianShort(
                      static_cast<const char*>(layout->format.getData()) + 2),
                  1);
    }

    // The reader takes at most the first 40 bytes of a format.
    const auto extensible = pcmFormat(1, 8000) + le16(22) + std::string(22, '\0');
    EXPECT_EQ(
        layoutOf(riffWave(chunk("fmt ", extensible) + chunk("data", audio)))->format.getSize(),
        40u);
    EXPECT_EQ(
        layoutOf(riffWave(chunk("fmt ", extensible + std::string(60, 'x')) + chunk("data", audio)))
            ->format.getSize(),
        40u);
}

TEST(WavLayout, FilesThatCannotBeReadSoundly)
{
    const auto ds64Only = test::rf64Wave(format + chunk("data", audio), 1000);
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
    };
    for (const auto& c : cases)
        EXPECT_FALSE(layoutOf(c.bytes).has_value()) << c.name;

    // The channel bound itself is allowed.
    EXPECT_TRUE(layoutOf(riffWave(chunk("fmt ", pcmFormat(maxAudioFileChannels, 8000)) +
                                  chunk("data", audio)))
                    .has_value());
}

// The reader sees the format and the audio that are there, and none of the file's metadata.
TEST(WavLayout, TheCheckedReaderSeesOnlyFormatAndAudio)
{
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

    EXPECT_EQ(createCheckedWavReader(temp.file("missing.wav")), nullptr);
}

} // namespace
} // namespace tambrelo
