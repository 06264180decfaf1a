#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace tambrelo::demo
{

// A synthetic song to scan when no recording is at hand: drums, bass and pads at a steady tempo
// in 4/4, in stretches that a producer would call quiet, building, loud and breaking. The same
// arguments always give the same samples.
struct DemoSongShape
{
    double bpm = 120.0;
    int bars = 32; // 64 seconds at 120 BPM
};

juce::AudioBuffer<float> synthesiseDemoSong(double sampleRate, const DemoSongShape& shape = {});

// Writes a stereo buffer as a 16-bit PCM WAV file, replacing any file there.
bool writeStereoWav(const juce::AudioBuffer<float>& audio, double sampleRate,
                    const juce::File& file);

} // namespace tambrelo::demo
