/*
 * Writes a memory block as the entire contents of a file, optionally through a filter stream that
 * wraps the file's stream. The stream is closed before the size on disk is compared with the
 * block. Any open, write, status or size failure removes the file and returns false.
 */
#include "engine/midi/CompleteFileWrite.h"

namespace tambrelo
{

namespace
{
constexpr size_t fileBufferBytes = 32768;

bool writeThrough(juce::FileOutputStream& file, const juce::MemoryBlock& bytes,
                  const OutputStreamFilter& filter)
{
    // The stream appends to a file that is there: start from its first byte.
    if (!file.setPosition(0) || file.truncate().failed())
        return false;

    // The filter may wrap the file stream or return null, and null means the bytes go straight to
    // the file. The wrapper is destroyed on return, before the file stream closes.
    const auto filtered = filter ? filter(file) : nullptr;
    juce::OutputStream& out = filtered != nullptr ? *filtered : file;
    if (!out.write(bytes.getData(), bytes.getSize()))
        return false;
    out.flush();
    return file.getStatus().wasOk();
}
} // namespace

bool writeFileCompletely(const juce::File& file, const juce::MemoryBlock& bytes,
                         const OutputStreamFilter& filter)
{
    bool written = false;
    {
        juce::FileOutputStream stream(file, fileBufferBytes);
        written = stream.openedOk() && writeThrough(stream, bytes, filter);
    }
    if (written && file.getSize() == static_cast<juce::int64>(bytes.getSize()))
        return true;

    // If the path is a directory, the delete is skipped.
    if (!file.isDirectory())
        file.deleteFile();
    return false;
}

} // namespace tambrelo
