#pragma once

#include "engine/analysis/AudioFileView.h"

#include <memory>
#include <optional>

namespace tambrelo
{

// The framework's WAV reader trusts a file's chunk sizes: a metadata chunk that runs past the
// end of the file makes it loop for ever, a "cue " or "bext" chunk is allocated at its claimed
// size, "labl" sub-chunks shorter than their header read the rest of the file each, XML chunks
// go to an XML parser that reads past invalid UTF-8, frames wider than its copy buffer never
// finish reading, and a data chunk's claim becomes the audio's length however little follows.
// So the reader is shown only the format and the audio that are really there (AudioFileView),
// and a format it can read soundly.

// Where the audio of a RIFF or RF64 WAVE file lies.
struct WavLayout
{
    bool rf64 = false;
    juce::MemoryBlock format;     // the body of the last "fmt " chunk before the audio, as the
                                  // reader reads it (at most its first 40 bytes), samples of
                                  // fewer bits than their container shown as the container
    juce::int64 dataStart = 0;    // file offset of the first audio byte
    juce::int64 dataBytes = 0;    // the data chunk's claim, cut to the bytes the file holds
    juce::int64 claimedBytes = 0; // the data chunk's claim as written
};

// The layout of a WAVE file read from the start of the stream, or nullopt when it cannot be
// read soundly: not RIFF/RF64 "WAVE", an RF64 file without its "ds64" sizes, a chunk before
// the audio that runs past the end of the file, no "fmt " chunk of at least 16 bytes before the
// data chunk, no data chunk, or a format the reader cannot read soundly: no or more than
// maxAudioFileChannels channels, a rate of 0 or beyond an int, a format other than integers (PCM)
// or floats, 0 or more than 32 bits, floats of other than 32 bits, or samples of fewer bits than
// their container in frames of another size. Chunks after the data chunk are not looked at. Reads
// the chunk headers only.
std::optional<WavLayout> readWavLayout(juce::InputStream& stream);

// A reader for a WAVE file whose layout is sound: the framework's WAV reader on a view of the
// file that holds only the format and the audio the file really holds, so that its length is
// what is there and no metadata reaches it. nullptr for a file that cannot be read soundly.
std::unique_ptr<juce::AudioFormatReader> createCheckedWavReader(const juce::File& file);

} // namespace tambrelo
