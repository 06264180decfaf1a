#include "engine/analysis/AudioFileView.h"

#include "engine/analysis/RegularFile.h"

#include <algorithm>
#include <cstring>

namespace tambrelo
{
namespace
{

constexpr int layoutBufferBytes = 4096;
// The reader asks for each bar at its position in pieces of at most 5760 bytes, and a bar can
// be a single sample: the audio is read through a buffer rather than one system call a piece.
constexpr int audioBufferBytes = 1 << 16;

// The made header, then the file's audio bytes.
class ViewStream : public juce::InputStream
{
public:
    ViewStream(std::unique_ptr<juce::InputStream> source, AudioFileView parts)
        : file(std::move(source)), view(std::move(parts)),
          total((juce::int64)view.header.getSize() + view.audioBytes)
    {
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
        if (wanted > 0 && file->setPosition(view.audioStart + position - headerBytes))
        {
            const int n = juce::jmax(file->read(out + done, wanted), 0);
            done += n;
            position += n;
        }
        return done;
    }

private:
    std::unique_ptr<juce::InputStream> file;
    AudioFileView view;
    juce::int64 total;
    juce::int64 position = 0;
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
    return std::unique_ptr<juce::AudioFormatReader>(
        format.createReaderFor(new ViewStream(std::make_unique<juce::BufferedInputStream>(
                                                  stream.release(), audioBufferBytes, true),
                                              std::move(*view)),
                               true));
}

} // namespace tambrelo
