#pragma once

#include "engine/model/EngineRecords.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tambrelo::test
{

// "label[start,end) " for each section, to compare whole structures at a glance.
inline std::string sectionSummary(const std::vector<ArrangementSection>& sections)
{
    std::string text;
    for (const auto& s : sections)
        text += s.label.toStdString() + "[" + std::to_string(s.startBar) + "," +
                std::to_string(s.endBar) + ") ";
    return text;
}

// Writes the channels as a WAV file (16-bit PCM, or 32-bit float when bits is 32).
inline bool writeWav(const juce::File& file, double sampleRate,
                     const std::vector<std::vector<float>>& channels, int bits = 16)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        stream.get(), sampleRate, static_cast<unsigned int>(channels.size()), bits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    const int n = channels.empty() ? 0 : static_cast<int>(channels.front().size());
    std::vector<const float*> pointers;
    for (const auto& channel : channels)
        pointers.push_back(channel.data());
    return n == 0 ||
           writer->writeFromFloatArrays(pointers.data(), static_cast<int>(pointers.size()), n);
}

inline bool writeMonoWav(const juce::File& file, double sampleRate,
                         const std::vector<float>& samples, int bits = 16)
{
    return writeWav(file, sampleRate, {samples}, bits);
}

// A sine whose amplitude is given per bar; frequency and bar length are chosen by the caller
// so that every bar holds whole cycles and equal bars measure exactly alike.
inline std::vector<float> barShapedSine(double sampleRate, double barSeconds,
                                        const std::vector<float>& barAmplitudes,
                                        double frequency = 200.0, double totalBars = -1.0)
{
    const double bars = totalBars > 0.0 ? totalBars : static_cast<double>(barAmplitudes.size());
    const auto total = static_cast<size_t>(std::llround(bars * barSeconds * sampleRate));
    const auto perBar = static_cast<size_t>(std::llround(barSeconds * sampleRate));
    std::vector<float> samples(total);
    for (size_t i = 0; i < total; ++i)
    {
        const size_t bar = std::min(i / perBar, barAmplitudes.size() - 1);
        const double phase = 2.0 * juce::MathConstants<double>::pi * frequency *
                             static_cast<double>(i % perBar) / sampleRate;
        samples[i] = barAmplitudes[bar] * static_cast<float>(std::sin(phase));
    }
    return samples;
}

} // namespace tambrelo::test
