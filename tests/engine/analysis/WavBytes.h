#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tambrelo::test
{

// WAV files built byte by byte, so that a test can damage exactly the field it is about.

inline std::string le16(std::uint16_t v)
{
    return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}

inline std::string le32(std::uint32_t v)
{
    return le16(static_cast<std::uint16_t>(v & 0xffff)) + le16(static_cast<std::uint16_t>(v >> 16));
}

inline std::string le64(std::uint64_t v)
{
    return le32(static_cast<std::uint32_t>(v & 0xffffffffu)) +
           le32(static_cast<std::uint32_t>(v >> 32));
}

// A chunk whose size field says claimedSize (its real size when claimedSize is negative), with
// a pad byte after an odd body.
inline std::string chunk(const char* id, const std::string& body, std::int64_t claimedSize = -1)
{
    const auto size = claimedSize < 0 ? static_cast<std::uint32_t>(body.size())
                                      : static_cast<std::uint32_t>(claimedSize);
    return std::string(id, 4) + le32(size) + body + std::string(body.size() % 2, '\0');
}

// The body of a plain "fmt " chunk, every field as given.
inline std::string rawFormat(std::uint16_t tag, std::uint16_t channels, std::uint32_t sampleRate,
                             std::uint32_t bytesPerSecond, std::uint16_t frameBytes,
                             std::uint16_t bits)
{
    return le16(tag) + le16(channels) + le32(sampleRate) + le32(bytesPerSecond) + le16(frameBytes) +
           le16(bits);
}

// The body of a "fmt " chunk whose samples of `bits` sit in containers of containerBits.
inline std::string waveFormat(std::uint16_t tag, int channels, std::uint32_t sampleRate, int bits,
                              int containerBits)
{
    const auto frameBytes = static_cast<std::uint32_t>(channels * containerBits / 8);
    return rawFormat(tag, static_cast<std::uint16_t>(channels), sampleRate, sampleRate * frameBytes,
                     static_cast<std::uint16_t>(frameBytes), static_cast<std::uint16_t>(bits));
}

// The body of a PCM "fmt " chunk.
inline std::string pcmFormat(int channels, std::uint32_t sampleRate, int bits = 16)
{
    return waveFormat(1, channels, sampleRate, bits, bits);
}

// The sub-format GUIDs of an extensible format, as the file holds them.
const std::string pcmSubFormat("\x01\0\0\0\0\0\x10\0\x80\0\0\xaa\0\x38\x9b\x71", 16);
const std::string floatSubFormat("\x03\0\0\0\0\0\x10\0\x80\0\0\xaa\0\x38\x9b\x71", 16);

// The body of an extensible "fmt " chunk (40 bytes): containers of `bits`, all of them valid.
inline std::string extensibleFormat(int channels, std::uint32_t sampleRate, int bits,
                                    const std::string& subFormat)
{
    return waveFormat(0xfffe, channels, sampleRate, bits, bits) + le16(22) +
           le16(static_cast<std::uint16_t>(bits)) + le32(0) + subFormat;
}

// "RIFF", a size (the real one when riffSize is negative), "WAVE" and the chunks.
inline std::string riffWave(const std::string& chunks, std::int64_t riffSize = -1)
{
    const auto size = riffSize < 0 ? static_cast<std::uint32_t>(4 + chunks.size())
                                   : static_cast<std::uint32_t>(riffSize);
    return "RIFF" + le32(size) + "WAVE" + chunks;
}

// "RF64" with its "ds64" sizes (the RIFF size taken as the real one), then the chunks.
inline std::string rf64Wave(const std::string& chunks, std::uint64_t dataSize)
{
    const std::uint64_t riffSize = 4 + 36 + chunks.size();
    const auto ds64 = chunk("ds64", le64(riffSize) + le64(dataSize) + le64(0) + le32(0));
    return "RF64" + le32(0xffffffffu) + "WAVE" + ds64 + chunks;
}

// 16-bit mono samples of a 200 Hz sine whose amplitude changes bar by bar.
inline std::string toneBars(double sampleRate, double barSeconds,
                            const std::vector<float>& amplitudes)
{
    std::string bytes;
    const auto perBar = static_cast<size_t>(std::llround(barSeconds * sampleRate));
    for (size_t i = 0; i < perBar * amplitudes.size(); ++i)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * 200.0 *
                             static_cast<double>(i % perBar) / sampleRate;
        const auto value = static_cast<std::int16_t>(
            std::lround(32767.0 * amplitudes[i / perBar] * std::sin(phase)));
        bytes += le16(static_cast<std::uint16_t>(value));
    }
    return bytes;
}

inline bool writeBytes(const juce::File& file, const std::string& bytes)
{
    return file.replaceWithData(bytes.data(), bytes.size());
}

} // namespace tambrelo::test
