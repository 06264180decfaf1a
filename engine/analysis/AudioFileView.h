#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>

namespace tambrelo
{

// The framework's WAV and AIFF readers trust a file's chunk sizes, so a capture file's layout is
// checked against its real size first (WavLayout, AiffLayout), and the reader is then shown a
// view: a header made from what was checked, followed by the audio bytes the file really holds.

// More channels than any recording carries; it also keeps a frame of 32-bit samples well inside
// the readers' 5760-byte copy buffers (a wider frame is never read to the end).
constexpr int maxAudioFileChannels = 256;

// The samples a format holds, as the readers know them: integers, floats, or neither.
enum class SampleKind
{
    integer,
    floating,
    unknown
};

// What a reader is shown of a file.
struct AudioFileView
{
    juce::MemoryBlock header;   // made for the reader; it ends where the audio bytes begin
    juce::int64 audioStart = 0; // file offset of the first audio byte
    juce::int64 audioBytes = 0; // never more than the file holds from audioStart
};

// Reads exactly `bytes` bytes at `position`.
bool readBytesAt(juce::InputStream& stream, juce::int64 position, void* destination, int bytes);

// Whether the four bytes are the chunk id.
bool isChunkId(const char* bytes, const char* id);

// The format's reader on the view that `describe` gives for the file (reading its chunk headers
// through a buffer), or nullptr when the file is not a regular file that opens (openRegularFile)
// or `describe` finds it unsound.
std::unique_ptr<juce::AudioFormatReader>
createViewedReader(const juce::File& file, juce::AudioFormat& format,
                   std::optional<AudioFileView> (*describe)(juce::InputStream&));

} // namespace tambrelo
