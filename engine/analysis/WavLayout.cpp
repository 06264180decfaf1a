#include "engine/analysis/WavLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tambrelo
{
namespace
{

constexpr int chunkHeaderBytes = 8;
constexpr int riffHeaderBytes = 12; // "RIFF"/"RF64", its size, "WAVE"
constexpr juce::uint32 unknownSize32 = 0xffffffffu;

// The reader takes the plain format (16 bytes), its extension size and the extensible part.
constexpr juce::uint32 minFormatBytes = 16;
constexpr juce::uint32 maxFormatBytes = 40;
constexpr juce::int64 minDs64Bytes = 28; // RIFF size, data size, sample count, table length

// The format body: tag, channels, rate, bytes per second, frame bytes, bits; an extensible
// format (tag 0xfffe, 40 bytes) adds valid bits, channel mask and the sub-format's GUID.
constexpr int channelsOffset = 2;
constexpr int rateOffset = 4;
constexpr int frameBytesOffset = 12;
constexpr int bitsOffset = 14;
constexpr int subFormatOffset = 24;
constexpr juce::uint32 extensibleFormatBytes = 40;
constexpr int pcmTag = 1;
constexpr int floatTag = 3;
constexpr int extensibleTag = 0xfffe;

// The sub-formats the reader knows, as the file holds their GUIDs.
constexpr char pcmGuid[] = "\x01\0\0\0\0\0\x10\0\x80\0\0\xaa\0\x38\x9b\x71";
constexpr char floatGuid[] = "\x03\0\0\0\0\0\x10\0\x80\0\0\xaa\0\x38\x9b\x71";
constexpr char ambisonicGuid[] = "\x01\0\0\0\x21\x07\xd3\x11\x86\x44\xc8\xc1\xca\0\0\0";

// The reader copies samples of 8, 16, 24 and 32 bits, floats of 32 only.
constexpr int maxSampleBits = 32;
constexpr int floatBits = 32;

juce::uint32 uint32At(const char* bytes)
{
    return juce::ByteOrder::littleEndianInt(bytes);
}

int uint16At(const char* bytes)
{
    return (int)juce::ByteOrder::littleEndianShort(bytes);
}

SampleKind sampleKind(const juce::MemoryBlock& format)
{
    const auto* body = static_cast<const char*>(format.getData());
    const int tag = uint16At(body);
    if (tag == pcmTag)
        return SampleKind::integer;
    if (tag == floatTag)
        return SampleKind::floating;
    if (tag != extensibleTag || format.getSize() < extensibleFormatBytes)
        return SampleKind::unknown;
    const auto* guid = body + subFormatOffset;
    if (std::memcmp(guid, pcmGuid, 16) == 0 || std::memcmp(guid, ambisonicGuid, 16) == 0)
        return SampleKind::integer;
    return std::memcmp(guid, floatGuid, 16) == 0 ? SampleKind::floating : SampleKind::unknown;
}

// Whether the reader can read the format soundly, once it is shown samples of fewer bits than
// their container as the container: such samples fill its most significant bits, the rest is
// zero, so the container read whole is the sample. The reader itself would take 12 bits as
// 1.5 bytes, copy nothing and find twice the frames there are; past 64 bits it divides the
// bytes per second by the rate (INT_MIN by -1 at 0xffffffff Hz) and makes frames of up to
// 2 GB, which it never finishes reading; and it reads integers of other sizes than 32 bits as
// floats when the format says floats.
bool makeReadable(juce::MemoryBlock& format)
{
    auto* body = static_cast<char*>(format.getData());
    const int channels = uint16At(body + channelsOffset);
    const juce::uint32 rate = uint32At(body + rateOffset);
    const int bits = uint16At(body + bitsOffset);
    const auto kind = sampleKind(format);
    if (channels < 1 || channels > maxAudioFileChannels || rate < 1 ||
        rate > (juce::uint32)std::numeric_limits<int>::max() || kind == SampleKind::unknown ||
        bits < 1 || bits > maxSampleBits || (kind == SampleKind::floating && bits != floatBits))
        return false;
    if (bits % 8 == 0)
        return true;
    // The frame size the file gives must agree with whole-byte containers.
    const int containerBytes = (bits + 7) / 8;
    if (uint16At(body + frameBytesOffset) != channels * containerBytes)
        return false;
    const auto containerBits = (juce::uint16)(containerBytes * 8);
    body[bitsOffset] = (char)(containerBits & 0xff);
    body[bitsOffset + 1] = (char)(containerBits >> 8);
    return true;
}

// The header the reader sees: the format and one data chunk of exactly the bytes present.
juce::MemoryBlock viewHeader(const WavLayout& layout)
{
    const auto formatBytes = (juce::uint32)layout.format.getSize();
    const juce::uint32 formatChunk = chunkHeaderBytes + formatBytes + (formatBytes & 1u);
    juce::MemoryOutputStream out;
    out.write(layout.rf64 ? "RF64" : "RIFF", 4);
    const auto riffBytes = (juce::int64)4 + formatChunk + chunkHeaderBytes + layout.dataBytes;
    out.writeInt((int)(layout.rf64
                           ? unknownSize32
                           : (juce::uint32)std::min<juce::int64>(riffBytes, unknownSize32)));
    out.write("WAVE", 4);
    if (layout.rf64)
    {
        out.write("ds64", 4);
        out.writeInt((int)minDs64Bytes);
        out.writeInt64(riffBytes + chunkHeaderBytes + minDs64Bytes);
        out.writeInt64(layout.dataBytes);
        out.writeInt64(0); // sample count: the reader does not use it
        out.writeInt(0);   // no table of other sizes
    }
    out.write("fmt ", 4);
    out.writeInt((int)formatBytes);
    out.write(layout.format.getData(), formatBytes);
    if ((formatBytes & 1u) != 0)
        out.writeByte(0);
    out.write("data", 4);
    out.writeInt(layout.rf64 ? (int)unknownSize32 : (int)layout.dataBytes);
    return out.getMemoryBlock();
}

} // namespace

std::optional<WavLayout> readWavLayout(juce::InputStream& stream)
{
    const juce::int64 fileBytes = stream.getTotalLength();
    char riff[riffHeaderBytes];
    if (fileBytes < riffHeaderBytes || !readBytesAt(stream, 0, riff, riffHeaderBytes) ||
        !isChunkId(riff + 8, "WAVE"))
        return std::nullopt;

    WavLayout layout;
    layout.rf64 = isChunkId(riff, "RF64");
    if (!layout.rf64 && !isChunkId(riff, "RIFF"))
        return std::nullopt;

    // The reader looks for chunks up to the end the RIFF size gives; the file may end sooner.
    juce::int64 riffEnd = chunkHeaderBytes + (juce::int64)uint32At(riff + 4);
    juce::int64 position = riffHeaderBytes;
    juce::int64 rf64DataBytes = 0;
    if (layout.rf64)
    {
        char ds64[chunkHeaderBytes + 16];
        if (!readBytesAt(stream, position, ds64, (int)sizeof(ds64)) || !isChunkId(ds64, "ds64"))
            return std::nullopt;
        const juce::int64 ds64Bytes = uint32At(ds64 + 4);
        if (ds64Bytes < minDs64Bytes || position + chunkHeaderBytes + ds64Bytes > fileBytes)
            return std::nullopt;
        const auto riffBytes = (juce::int64)juce::ByteOrder::littleEndianInt64(ds64 + 8);
        rf64DataBytes = (juce::int64)juce::ByteOrder::littleEndianInt64(ds64 + 16);
        riffEnd =
            riffBytes >= 0 && riffBytes < fileBytes ? chunkHeaderBytes + riffBytes : fileBytes;
        position += chunkHeaderBytes + ds64Bytes + (ds64Bytes & 1);
    }
    const juce::int64 scanEnd = std::min(riffEnd, fileBytes);

    for (; position + chunkHeaderBytes <= scanEnd;)
    {
        char chunk[chunkHeaderBytes];
        if (!readBytesAt(stream, position, chunk, chunkHeaderBytes))
            return std::nullopt;
        const juce::uint32 size = uint32At(chunk + 4);
        const juce::int64 body = position + chunkHeaderBytes;

        if (isChunkId(chunk, "data"))
        {
            // An RF64 file keeps the real size in its "ds64" chunk.
            layout.claimedBytes = layout.rf64 ? rf64DataBytes : (juce::int64)size;
            layout.dataStart = body;
            layout.dataBytes = std::clamp<juce::int64>(layout.claimedBytes, 0, fileBytes - body);
            if (layout.format.isEmpty())
                return std::nullopt;
            return layout;
        }

        // Any other chunk before the audio must end inside the file, or the rest is guesswork.
        if (body + size > fileBytes)
            return std::nullopt;
        if (isChunkId(chunk, "fmt "))
        {
            if (size < minFormatBytes)
                return std::nullopt;
            layout.format.setSize(std::min(size, maxFormatBytes));
            if (!readBytesAt(stream, body, layout.format.getData(), (int)layout.format.getSize()))
                return std::nullopt;
            if (!makeReadable(layout.format))
                return std::nullopt;
        }
        position = body + size + (size & 1u);
    }
    return std::nullopt; // no data chunk
}

std::unique_ptr<juce::AudioFormatReader> createCheckedWavReader(const juce::File& file)
{
    juce::WavAudioFormat format;
    return createViewedReader(
        file, format,
        [](juce::InputStream& stream) -> std::optional<AudioFileView>
        {
            const auto layout = readWavLayout(stream);
            if (!layout.has_value())
                return std::nullopt;
            return AudioFileView{viewHeader(*layout), layout->dataStart, layout->dataBytes};
        });
}

} // namespace tambrelo
