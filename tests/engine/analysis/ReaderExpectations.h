#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <memory>

namespace tambrelo::test
{

// A checked reader of a file with metadata against the format's own reader of the same audio
// without it: the same format and samples, no metadata, and silence past the end.
inline void expectReadsAsThePlainFile(juce::AudioFormatReader& checked, juce::AudioFormat& format,
                                      const juce::File& plain, int frames, double rate)
{
    EXPECT_EQ(checked.lengthInSamples, frames);
    EXPECT_EQ(checked.sampleRate, rate);
    EXPECT_EQ(checked.numChannels, 1u);
    EXPECT_EQ(checked.bitsPerSample, 16u);
    EXPECT_EQ(checked.metadataValues.size(), 0);

    constexpr int pastTheEnd = 10;
    juce::AudioBuffer<float> buffer(1, frames + pastTheEnd);
    ASSERT_TRUE(checked.read(&buffer, 0, frames + pastTheEnd, 0, true, false));
    std::unique_ptr<juce::AudioFormatReader> direct(
        format.createReaderFor(plain.createInputStream().release(), true));
    ASSERT_NE(direct, nullptr);
    juce::AudioBuffer<float> expected(1, frames);
    ASSERT_TRUE(direct->read(&expected, 0, frames, 0, true, false));
    for (int i = 0; i < frames; i += 97)
        EXPECT_EQ(buffer.getSample(0, i), expected.getSample(0, i)) << i;
    EXPECT_EQ(buffer.getSample(0, frames + pastTheEnd / 2), 0.0f);
}

} // namespace tambrelo::test
