#include "engine/analysis/WavLayout.h"

#include <algorithm>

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
constexpr int channelsOffset = 2;        // in the format body

juce::uint32 uint32At(const char* bytes)
{
    return juce::ByteOrder::littleEndianInt(bytes);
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
            const auto channels = (int)juce::ByteOrder::littleEndianShort(
                static_cast<const char*>(layout.format.getData()) + channelsOffset);
            if (channels < 1 || channels > maxAudioFileChannels)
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
