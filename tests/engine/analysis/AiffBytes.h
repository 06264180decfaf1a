#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace tambrelo::test
{

// AIFF files built byte by byte, so that a test can damage exactly the field it is about.

inline std::string be16(std::uint16_t v)
{
    return {static_cast<char>(v >> 8), static_cast<char>(v & 0xff)};
}

inline std::string be32(std::uint32_t v)
{
    return be16(static_cast<std::uint16_t>(v >> 16)) + be16(static_cast<std::uint16_t>(v & 0xffff));
}

// A chunk whose size field says claimedSize (its real size when claimedSize is negative), with
// a pad byte after an odd body.
inline std::string aiffChunk(const char* id, const std::string& body, std::int64_t claimedSize = -1)
{
    const auto size = claimedSize < 0 ? static_cast<std::uint32_t>(body.size())
                                      : static_cast<std::uint32_t>(claimedSize);
    return std::string(id, 4) + be32(size) + body + std::string(body.size() % 2, '\0');
}

// A whole number of hertz as the 80-bit extended float of a "COMM" chunk.
inline std::string extendedRate(std::uint32_t rate)
{
    const int exponent = static_cast<int>(std::floor(std::log2(static_cast<double>(rate))));
    const std::uint64_t mantissa = static_cast<std::uint64_t>(rate) << (63 - exponent);
    return be16(static_cast<std::uint16_t>(16383 + exponent)) +
           be32(static_cast<std::uint32_t>(mantissa >> 32)) +
           be32(static_cast<std::uint32_t>(mantissa & 0xffffffffu));
}

// The body of a plain "COMM" chunk (channels as the 16-bit field holds them).
inline std::string commonBody(std::uint16_t channels, std::uint32_t frames, std::uint32_t rate,
                              std::uint16_t bits = 16)
{
    return be16(channels) + be32(frames) + be16(bits) + extendedRate(rate);
}

// The body of an AIFF-C "COMM" chunk: the plain body, the compression type and an empty name.
inline std::string typedCommonBody(std::uint16_t channels, std::uint32_t frames, std::uint32_t rate,
                                   std::uint16_t bits, const char* compression)
{
    return commonBody(channels, frames, rate, bits) + std::string(compression, 4) +
           std::string(2, '\0');
}

// An "SSND" body: offset and block size 0, then the audio.
inline std::string soundBody(const std::string& audio)
{
    return be32(0) + be32(0) + audio;
}

// "FORM", a size (the real one when formSize is negative), "AIFF" and the chunks.
inline std::string formAiff(const std::string& chunks, std::int64_t formSize = -1)
{
    const auto size = formSize < 0 ? static_cast<std::uint32_t>(4 + chunks.size())
                                   : static_cast<std::uint32_t>(formSize);
    return "FORM" + be32(size) + "AIFF" + chunks;
}

// "FORM", its real size, "AIFC" and the chunks.
inline std::string formAifc(const std::string& chunks)
{
    return "FORM" + be32(static_cast<std::uint32_t>(4 + chunks.size())) + "AIFC" + chunks;
}

// 16-bit little-endian samples as AIFF's big-endian ones.
inline std::string bigEndianSamples(const std::string& littleEndian)
{
    std::string swapped = littleEndian;
    for (size_t i = 0; i + 1 < swapped.size(); i += 2)
        std::swap(swapped[i], swapped[i + 1]);
    return swapped;
}

} // namespace tambrelo::test
