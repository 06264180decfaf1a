#include "engine/analysis/AudioFileView.h"

#include "engine/analysis/RegularFile.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace tambrelo
{
namespace
{

constexpr int layoutBufferBytes = 4096;
// The reader asks for each bar at its position in pieces of at most 5760 bytes, and a bar can
// be a single sample: the audio is read through a buffer rather than one system call a piece.
constexpr int audioBufferBytes = 1 << 16;

// The made header, then the file's audio bytes. The file was checked when it was opened, so a
// read of its audio that comes up short means that it has shrunk since (or can no longer be
// read): `audioBytesLeft` then says how many of its audio bytes were still there.
class ViewStream : public juce::InputStream
{
public:
    ViewStream(std::unique_ptr<juce::InputStream> source, AudioFileView parts,
               std::shared_ptr<juce::int64> bytesLeft)
        : file(std::move(source)), view(std::move(parts)),
          total((juce::int64)view.header.getSize() + view.audioBytes),
          audioBytesLeft(std::move(bytesLeft))
    {
        *audioBytesLeft = view.audioBytes;
    }

    juce::int64 getTotalLength() override { return total; }
    bool isExhausted() override { return position >= total; }
    juce::int64 getPosition() override { return position; }

    bool setPosition(juce::int64 newPosition) override
    {
        position = std::clamp<juce::int64>(newPosition, 0, total);
        return true;
    }

    int read(void* destination, int maxBytes) override
    {
        auto* out = static_cast<char*>(destination);
        const auto headerBytes = (juce::int64)view.header.getSize();
        auto wanted = (int)std::min<juce::int64>(std::max(maxBytes, 0), total - position);
        int done = 0;
        if (position < headerBytes)
        {
            const auto n = (int)std::min<juce::int64>(wanted, headerBytes - position);
            std::memcpy(out, static_cast<const char*>(view.header.getData()) + position, (size_t)n);
            done = n;
            position += n;
            wanted -= n;
        }
        if (wanted > 0)
        {
            const int n = file->setPosition(view.audioStart + position - headerBytes)
                              ? juce::jmax(file->read(out + done, wanted), 0)
                              : 0;
            done += n;
            position += n;
            if (n < wanted)
                *audioBytesLeft = std::min(*audioBytesLeft, position - headerBytes);
        }
        return done;
    }

private:
    std::unique_ptr<juce::InputStream> file;
    AudioFileView view;
    juce::int64 total;
    juce::int64 position = 0;
    std::shared_ptr<juce::int64> audioBytesLeft;
};

// The format's reader on a view, ending its audio where a read found the file to end: a read
// that reaches past the frames still there fails, and the length becomes those frames, so a
// caller knows where the readable audio ends (the framework's reader would give silence). Past
// the end of a file that is still whole, the read gives silence, as the framework's does.
class ViewedReader : public juce::AudioFormatReader
{
public:
    ViewedReader(std::unique_ptr<juce::AudioFormatReader> reader,
                 std::shared_ptr<const juce::int64> bytesLeft)
        : AudioFormatReader(nullptr, reader->getFormatName()), inner(std::move(reader)),
          audioBytesLeft(std::move(bytesLeft))
    {
        sampleRate = inner->sampleRate;
        bitsPerSample = inner->bitsPerSample;
        lengthInSamples = inner->lengthInSamples;
        numChannels = inner->numChannels;
        usesFloatingPointData = inner->usesFloatingPointData;
        metadataValues = inner->metadataValues;
        frameBytes = juce::jmax((juce::int64)numChannels * bitsPerSample / 8, (juce::int64)1);
    }

    bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override
    {
        const bool read = inner->readSamples(destChannels, numDestChannels, startOffsetInDestBuffer,
                                             startSampleInFile, numSamples);
        lengthInSamples = std::min(lengthInSamples, *audioBytesLeft / frameBytes);
        return read && (lengthInSamples == inner->lengthInSamples ||
                        startSampleInFile + numSamples <= lengthInSamples);
    }

private:
    std::unique_ptr<juce::AudioFormatReader> inner;
    std::shared_ptr<const juce::int64> audioBytesLeft;
    juce::int64 frameBytes = 1;
};

} // namespace

bool readBytesAt(juce::InputStream& stream, juce::int64 position, void* destination, int bytes)
{
    return stream.setPosition(position) && stream.read(destination, bytes) == bytes;
}

bool isChunkId(const char* bytes, const char* id)
{
    return std::memcmp(bytes, id, 4) == 0;
}

std::unique_ptr<juce::AudioFormatReader>
createViewedReader(const juce::File& file, juce::AudioFormat& format,
                   std::optional<AudioFileView> (*describe)(juce::InputStream&))
{
    auto stream = openRegularFile(file);
    if (stream == nullptr)
        return nullptr;
    std::optional<AudioFileView> view;
    {
        juce::BufferedInputStream buffered(*stream, layoutBufferBytes);
        view = describe(buffered);
    }
    if (!view.has_value())
        return nullptr;
    // The reader owns the view, or deletes it when it cannot read it.
    auto bytesLeft = std::make_shared<juce::int64>(0);
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new ViewStream(std::make_unique<juce::BufferedInputStream>(
                                                  stream.release(), audioBufferBytes, true),
                                              std::move(*view), bytesLeft),
                               true));
    if (reader == nullptr)
        return nullptr;
    return std::make_unique<ViewedReader>(std::move(reader), std::move(bytesLeft));
}

} // namespace tambrelo
