#pragma once

#include "engine/analysis/AudioFileView.h"

#include <memory>
#include <optional>

namespace tambrelo
{

// The framework's AIFF reader trusts a file's chunk sizes too: an "INST" chunk is allocated at
// its claimed size (up to 4 GB, and written through a null pointer when that fails), "cate"
// chunks shorter than 4 bytes read the rest of the file each, a channel count read as a
// negative number or frames wider than its copy buffer never finish reading, frames of no bytes
// divide by zero, and the "COMM" frame count becomes the audio's length however little follows
// (unchecked when "SSND" comes first). So the reader is shown only the format and the audio
// that are really there (AudioFileView), and a format it can read soundly.

// Where the audio of an AIFF or AIFF-C file lies.
struct AiffLayout
{
    bool aifc = false;
    juce::MemoryBlock common;      // the "COMM" body as the reader reads it: 18 bytes, or 22 with
                                   // the compression type; samples of fewer bits than their
                                   // container shown as the container
    int frameBytes = 0;            // channels x the container's bytes
    juce::int64 dataStart = 0;     // file offset of the first audio byte
    juce::int64 frames = 0;        // the frame count's claim, cut to the frames the file holds
    juce::int64 claimedFrames = 0; // the "COMM" frame count as written
};

// The layout of an AIFF file read from the start of the stream, or nullopt when it cannot be
// read soundly: not "FORM" "AIFF"/"AIFC", a chunk other than "SSND" that runs past the end of
// the file before both "COMM" and "SSND" were found, a "COMM" shorter than 18 bytes or cutting
// its compression type, no or more than maxAudioFileChannels channels, 0 or more than 32 bits,
// floats of other than 32 bits, a compression the reader does not know, a rate it reads as 0, or
// an "SSND" whose audio would start past the end. Chunks after both are not looked at. Reads the
// chunk headers and the "COMM" body only.
std::optional<AiffLayout> readAiffLayout(juce::InputStream& stream);

// A reader for an AIFF file whose layout is sound: the framework's AIFF reader on a view of the
// file that holds only the format and the audio the file really holds, so that its length is
// what is there and no metadata reaches it. nullptr for a file that cannot be read soundly.
std::unique_ptr<juce::AudioFormatReader> createCheckedAiffReader(const juce::File& file);

} // namespace tambrelo
