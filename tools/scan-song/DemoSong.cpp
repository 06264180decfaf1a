#include "tools/scan-song/DemoSong.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace tambrelo::demo
{
namespace
{

constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr float masterGain = 0.5f;

// How each stretch of the song plays, as levels 0..1 of its parts.
struct Stretch
{
    float kick, snare, hats, bass, pad;
};

// Intro, verse, build (rising), drop, break, drop, outro: fractions of the song's length.
Stretch stretchAt(double position)
{
    if (position < 0.125) // intro: pads and a soft kick
        return {0.25f, 0.0f, 0.1f, 0.0f, 0.35f};
    if (position < 0.3125) // verse
        return {0.6f, 0.45f, 0.3f, 0.5f, 0.3f};
    if (position < 0.4375) // build: everything rises
    {
        const auto rise = (float)((position - 0.3125) / 0.125);
        return {0.5f + 0.4f * rise, 0.3f + 0.6f * rise, 0.3f + 0.6f * rise, 0.4f + 0.3f * rise,
                0.3f};
    }
    if (position < 0.625) // drop
        return {1.0f, 0.9f, 0.8f, 0.9f, 0.5f};
    if (position < 0.75) // break: pads alone, almost silent drums
        return {0.0f, 0.0f, 0.05f, 0.1f, 0.4f};
    if (position < 0.9375) // second drop
        return {1.0f, 1.0f, 0.9f, 1.0f, 0.6f};
    return {0.3f, 0.1f, 0.1f, 0.2f, 0.2f}; // outro
}

float noise(juce::uint32& state)
{
    state = state * 1664525u + 1013904223u;
    return (float)((state >> 8) & 0xFFFF) / 32768.0f - 1.0f;
}

} // namespace

juce::AudioBuffer<float> synthesiseDemoSong(double sampleRate, const DemoSongShape& shape)
{
    return synthesiseDemoSong(sampleRate, shape.bpm, 60.0 / shape.bpm * 4.0 * shape.bars);
}

juce::AudioBuffer<float> synthesiseDemoSong(double sampleRate, double bpm, double totalSeconds)
{
    const double beatSeconds = 60.0 / bpm;
    const int numSamples = (int)std::ceil(totalSeconds * sampleRate);

    juce::AudioBuffer<float> audio(2, numSamples);
    audio.clear();
    auto* left = audio.getWritePointer(0);
    auto* right = audio.getWritePointer(1);

    constexpr double bassNotes[] = {55.0, 55.0, 43.65, 49.0}; // A, A, F, G: one per bar
    juce::uint32 seed = 12345u;

    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        const double beats = t / beatSeconds;
        const int beat = (int)beats;
        const double sinceBeat = (beats - beat) * beatSeconds;
        const double eighths = beats * 2.0;
        const double sinceEighth = (eighths - std::floor(eighths)) * beatSeconds * 0.5;
        const int bar = beat / 4;
        const auto s = stretchAt(t / totalSeconds);

        // Kick on every beat: a falling sine with a quick decay.
        const double kickPitch = 50.0 + 90.0 * std::exp(-sinceBeat * 30.0);
        const float kick =
            s.kick * (float)(std::sin(twoPi * kickPitch * sinceBeat) * std::exp(-sinceBeat * 9.0));

        // Snare on beats 2 and 4: a noise burst.
        const float n = noise(seed);
        const bool backbeat = (beat % 2) == 1;
        const float snare =
            backbeat ? s.snare * 0.6f * n * (float)std::exp(-sinceBeat * 18.0) : 0.0f;

        // Hats on every eighth: short, bright noise.
        const float hats = s.hats * 0.25f * noise(seed) * (float)std::exp(-sinceEighth * 60.0);

        // Bass and pads follow the bar's chord.
        const double root = bassNotes[bar % 4];
        const float bass = s.bass * 0.35f * (float)std::sin(twoPi * root * t);
        const float pad =
            s.pad * 0.12f *
            (float)(std::sin(twoPi * root * 4.0 * t) + std::sin(twoPi * root * 5.0 * t) +
                    std::sin(twoPi * root * 6.0 * t));

        // Mixed with headroom, as a mastered song leaves it: no clipping.
        const float mid = 0.7f * (kick + snare + bass);
        left[i] = juce::jlimit(-1.0f, 1.0f, masterGain * (mid + hats * 0.8f + pad));
        right[i] = juce::jlimit(-1.0f, 1.0f, masterGain * (mid + hats + pad * 0.9f));
    }
    return audio;
}

bool writeStereoWav(const juce::AudioBuffer<float>& audio, double sampleRate,
                    const juce::File& file)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
        stream.get(), sampleRate, (unsigned int)audio.getNumChannels(), 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    const bool written = writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
    writer.reset();
    if (!written)
        file.deleteFile();
    return written;
}

} // namespace tambrelo::demo
