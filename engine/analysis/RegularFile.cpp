/*
 * Wraps a platform handle to a regular file in a juce::InputStream. The stream keeps its own
 * cursor and reads at explicit positions through platform::readAt, never through the handle's
 * offset. The length is fixed at opening, so bytes appended later are never read.
 */
#include "engine/analysis/RegularFile.h"

#include <algorithm>

namespace tambrelo
{
namespace
{

class RegularFileStream : public juce::InputStream
{
public:
    explicit RegularFileStream(platform::OpenedFile opened) : file(opened) {}
    ~RegularFileStream() override { platform::closeFile(file.handle); }

    RegularFileStream(const RegularFileStream&) = delete;
    RegularFileStream& operator=(const RegularFileStream&) = delete;

    juce::int64 getTotalLength() override { return file.bytes; }
    bool isExhausted() override { return position >= file.bytes; }
    juce::int64 getPosition() override { return position; }

    bool setPosition(juce::int64 newPosition) override
    {
        // A seek outside the file stops at 0 or the recorded length and still reports success, so
        // a read after it simply returns 0.
        position = std::clamp<juce::int64>(newPosition, 0, file.bytes);
        return true;
    }

    int read(void* destination, int maxBytes) override
    {
        auto* out = static_cast<char*>(destination);
        int done = 0;
        // readAt may return fewer bytes than asked, so the loop goes on until maxBytes or the
        // recorded length. It stops at the first 0 (end or error) and returns the partial count.
        while (done < maxBytes && position < file.bytes)
        {
            const int n = platform::readAt(file.handle, position, out + done, maxBytes - done);
            if (n <= 0)
                break;
            done += n;
            position += n;
        }
        return done;
    }

private:
    platform::OpenedFile file;
    juce::int64 position = 0;
};

} // namespace

std::unique_ptr<juce::InputStream> openRegularFile(const juce::File& file)
{
    const auto opened = platform::openIfRegular(file);
    if (!opened.has_value())
        return nullptr;
    return std::make_unique<RegularFileStream>(*opened);
}

} // namespace tambrelo
