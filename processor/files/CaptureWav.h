#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace tambrelo
{

// The capture WAV is made in two steps, so that the capture is held only while it is read: the
// mono mix is taken while the capture cannot change (the processor's capture lock), and the file
// is written from the mix after the lock is released.

// The mix of the first numFrames frames: each the sum, in channel order, of the first numChannels
// channels, each multiplied by 1 / numChannels. An empty buffer when the request does not fit the
// capture or memory is short.
juce::AudioBuffer<float> mixCaptureToMono(const juce::AudioBuffer<float>& capture, int numChannels,
                                          juce::int64 numFrames);

// Writes a one-channel buffer as a 16-bit PCM WAV at sampleRate through the framework's WAV
// writer; any file at the path is deleted first. True only when every frame is in the file and
// the file is complete on disk. A failure leaves what the writer made: nothing new when the file
// cannot be opened, an empty file when no writer results, a partly written file otherwise.
bool writeMonoWav(const juce::File& wav, const juce::AudioBuffer<float>& mono, double sampleRate);

// Both steps at once, for a caller that keeps the capture unchanged until the file is written.
bool writeCaptureWav(const juce::File& wav, const juce::AudioBuffer<float>& capture,
                     int numChannels, juce::int64 numFrames, double sampleRate);

} // namespace tambrelo
