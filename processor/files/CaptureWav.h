#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace tambrelo
{

// Writes the first numFrames frames of the capture as a mono 16-bit PCM WAV at sampleRate, each
// frame the mean of the first numChannels channels; a file at the path is written over in place,
// so a name claimed for the capture stays claimed. The mix is made in fixed chunks, so writing
// takes well under 2 MiB beside the capture, which must not change meanwhile (the processor
// holds its capture lock).
//
// True only when every frame is in the file and the file is complete on disk. Otherwise, also
// when memory runs out, false, and no partial file is left behind.
bool writeCaptureWav(const juce::File& wav, const juce::AudioBuffer<float>& capture,
                     int numChannels, juce::int64 numFrames, double sampleRate);

} // namespace tambrelo
