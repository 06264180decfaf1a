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

// The run command's demo song lasts this long at any tempo (32 bars at 120 BPM): a slow tempo
// does not make it hours long, nor its samples gigabytes.
constexpr double demoSongSeconds = 64.0;

// The same song, `seconds` long at `bpm`: its stretches keep their shares of its length.
juce::AudioBuffer<float> synthesiseDemoSong(double sampleRate, double bpm, double seconds);

// Writes a stereo buffer as a 16-bit PCM WAV file, replacing any file there.
bool writeStereoWav(const juce::AudioBuffer<float>& audio, double sampleRate,
                    const juce::File& file);

} // namespace tambrelo::demo
