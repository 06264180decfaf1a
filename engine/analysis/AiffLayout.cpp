#include "engine/analysis/AiffLayout.h"

#include <algorithm>
#include <limits>

namespace tambrelo
{
namespace
{

constexpr int chunkHeaderBytes = 8;
constexpr int formHeaderBytes = 12; // "FORM", its size, "AIFF"/"AIFC"

// The "COMM" body: channels (2 bytes), frame count (4), bits (2), rate (10), then in AIFF-C
// the compression type (4), which is all of the rest the reader reads.
constexpr juce::uint32 plainCommonBytes = 18;
constexpr juce::uint32 typedCommonBytes = 22;
constexpr int framesOffset = 2;
constexpr int bitsOffset = 6;
constexpr int rateOffset = 8;
constexpr int compressionOffset = 18;
constexpr int maxSampleBits = 32;
constexpr int floatBits = 32;

// The reader reads a rate of 2 to 2^29 Hz from the 80-bit float: a sign bit of 0, an exponent
// of 0x4000 to 0x401c, then the mantissa's first 32 bits shifted down; else it reads none.
constexpr int lowestRateExponent = 0x4000;
constexpr int highestRateExponent = 0x401c;
constexpr int rateShiftBase = 16414;

constexpr int soundHeaderBytes = 8; // "SSND" offset and block size, before the audio

// The reader reads the "FORM" size as a signed 32-bit number.
constexpr juce::int64 maxFormBytes = std::numeric_limits<juce::int32>::max();

juce::uint32 uint32At(const char* bytes)
{
    return juce::ByteOrder::bigEndianInt(bytes);
}

// The rate in whole hertz as the reader reads it from the "COMM" body; 0 where it reads none.
juce::uint32 readerRate(const char* common)
{
    const int exponent = (int)juce::ByteOrder::bigEndianShort(common + rateOffset);
    if (exponent < lowestRateExponent || exponent > highestRateExponent)
        return 0;
    return uint32At(common + rateOffset + 2) >> (rateShiftBase - exponent);
}

// A plain "COMM" holds big-endian integers; a longer one names the compression, of which the
// reader knows integers of either byte order and floats.
SampleKind sampleKind(const juce::MemoryBlock& common)
{
    if (common.getSize() < typedCommonBytes)
        return SampleKind::integer;
    const auto* type = static_cast<const char*>(common.getData()) + compressionOffset;
    if (isChunkId(type, "NONE") || isChunkId(type, "twos") || isChunkId(type, "sowt"))
        return SampleKind::integer;
    if (isChunkId(type, "fl32") || isChunkId(type, "FL32"))
        return SampleKind::floating;
    return SampleKind::unknown;
}

// The bytes of one frame, once the reader is shown samples of fewer bits than their container
// as the container (they fill its most significant bits, the rest is zero, so the container
// read whole is the sample; the reader itself would copy nothing of them); 0 when the reader
// cannot read the format soundly: no or more than maxAudioFileChannels channels (a count it
// reads as negative never finishes a read), 0 or more than 32 bits, floats of other than 32
// bits (it reads such integers as floats), no rate or an unknown compression.
int makeReadable(juce::MemoryBlock& common)
{
    auto* body = static_cast<char*>(common.getData());
    const int channels = (juce::int16)juce::ByteOrder::bigEndianShort(body);
    const int bits = (juce::int16)juce::ByteOrder::bigEndianShort(body + bitsOffset);
    const auto kind = sampleKind(common);
    if (channels < 1 || channels > maxAudioFileChannels || bits < 1 || bits > maxSampleBits ||
        kind == SampleKind::unknown || (kind == SampleKind::floating && bits != floatBits) ||
        readerRate(body) == 0)
        return 0;
    const int containerBytes = (bits + 7) / 8;
    body[bitsOffset] = 0;
    body[bitsOffset + 1] = (char)(containerBytes * 8);
    return channels * containerBytes;
}

// The header the reader sees: the format with the frames really there, and one "SSND" chunk of
// exactly their bytes.
juce::MemoryBlock viewHeader(const AiffLayout& layout)
{
    const auto commonBytes = (int)layout.common.getSize();
    const auto audioBytes = layout.frames * layout.frameBytes;
    juce::MemoryBlock common(layout.common);
    auto* frames = static_cast<juce::uint8*>(common.getData()) + framesOffset;
    for (int i = 0; i < 4; ++i)
        frames[i] = (juce::uint8)((juce::uint64)layout.frames >> (24 - 8 * i));

    juce::MemoryOutputStream out;
    out.write("FORM", 4);
    out.writeIntBigEndian((int)(4 + chunkHeaderBytes + commonBytes + chunkHeaderBytes +
                                soundHeaderBytes + audioBytes));
    out.write(layout.aifc ? "AIFC" : "AIFF", 4);
    out.write("COMM", 4);
    out.writeIntBigEndian(commonBytes);
    out.write(common.getData(), (size_t)commonBytes);
    out.write("SSND", 4);
    out.writeIntBigEndian((int)(soundHeaderBytes + audioBytes));
    out.writeIntBigEndian(0); // no offset
    out.writeIntBigEndian(0); // no block size
    return out.getMemoryBlock();
}

// The frames the reader can be shown: what the file holds, and what fits its "FORM" size.
juce::int64 framesShown(const AiffLayout& layout, juce::int64 heldBytes)
{
    const juce::int64 headerBytes = formHeaderBytes + chunkHeaderBytes +
                                    (juce::int64)layout.common.getSize() + chunkHeaderBytes +
                                    soundHeaderBytes;
    const auto room = std::min(heldBytes, maxFormBytes - headerBytes);
    return std::clamp<juce::int64>(layout.claimedFrames, 0, room / layout.frameBytes);
}

} // namespace

std::optional<AiffLayout> readAiffLayout(juce::InputStream& stream)
{
    const juce::int64 fileBytes = stream.getTotalLength();
    char form[formHeaderBytes];
    if (fileBytes < formHeaderBytes || !readBytesAt(stream, 0, form, formHeaderBytes) ||
        !isChunkId(form, "FORM"))
        return std::nullopt;

    AiffLayout layout;
    layout.aifc = isChunkId(form + 8, "AIFC");
    if (!layout.aifc && !isChunkId(form + 8, "AIFF"))
        return std::nullopt;

    // The reader looks for chunks up to the end the FORM size gives; the file may end sooner.
    const juce::int64 scanEnd =
        std::min(chunkHeaderBytes + (juce::int64)uint32At(form + 4), fileBytes);
    juce::int64 soundClaim = -1; // the audio bytes "SSND" claims, once it is found
    for (juce::int64 position = formHeaderBytes; position + chunkHeaderBytes <= scanEnd;)
    {
        char chunk[chunkHeaderBytes];
        if (!readBytesAt(stream, position, chunk, chunkHeaderBytes))
            return std::nullopt;
        const juce::uint32 size = uint32At(chunk + 4);
        const juce::int64 body = position + chunkHeaderBytes;

        if (isChunkId(chunk, "SSND"))
        {
            char offset[4];
            if (size < soundHeaderBytes || !readBytesAt(stream, body, offset, 4))
                return std::nullopt;
            layout.dataStart = body + soundHeaderBytes + uint32At(offset);
            if (layout.dataStart > fileBytes)
                return std::nullopt;
            soundClaim =
                std::max<juce::int64>((juce::int64)size - soundHeaderBytes - uint32At(offset), 0);
        }
        else
        {
            // Any other chunk before the audio and format are known must end inside the file.
            if (body + size > fileBytes)
                return std::nullopt;
            if (isChunkId(chunk, "COMM"))
            {
                if (size < plainCommonBytes || (size > plainCommonBytes && size < typedCommonBytes))
                    return std::nullopt;
                layout.common.setSize(std::min(size, typedCommonBytes));
                if (!readBytesAt(stream, body, layout.common.getData(),
                                 (int)layout.common.getSize()))
                    return std::nullopt;
                layout.frameBytes = makeReadable(layout.common);
                if (layout.frameBytes < 1)
                    return std::nullopt;
                layout.claimedFrames =
                    uint32At(static_cast<const char*>(layout.common.getData()) + framesOffset);
            }
        }

        if (soundClaim >= 0 && !layout.common.isEmpty())
        {
            const auto held = std::min(soundClaim, fileBytes - layout.dataStart);
            layout.frames = framesShown(layout, held);
            return layout;
        }
        position = body + size + (size & 1u);
    }
    return std::nullopt; // no "COMM" or no "SSND"
}

std::unique_ptr<juce::AudioFormatReader> createCheckedAiffReader(const juce::File& file)
{
    juce::AiffAudioFormat format;
    return createViewedReader(file, format,
                              [](juce::InputStream& stream) -> std::optional<AudioFileView>
                              {
                                  const auto layout = readAiffLayout(stream);
                                  if (!layout.has_value())
                                      return std::nullopt;
                                  return AudioFileView{viewHeader(*layout), layout->dataStart,
                                                       layout->frames * layout->frameBytes};
                              });
}

} // namespace tambrelo
