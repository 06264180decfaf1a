#include "processor/files/CaptureWav.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <new>

namespace tambrelo
{

namespace
{

constexpr size_t wavStreamBufferBytes = 32768;
constexpr int wavBitsPerSample = 16;

} // namespace

juce::AudioBuffer<float> mixCaptureToMono(const juce::AudioBuffer<float>& capture, int numChannels,
                                          juce::int64 numFrames)
{
    if (numFrames < 1 || numChannels < 1 || numChannels > capture.getNumChannels() ||
        numFrames > capture.getNumSamples())
        return {};

    try
    {
        const auto frames = static_cast<int>(numFrames); // at most the capture's length
        juce::AudioBuffer<float> mono(1, frames);
        mono.clear();
        const float gain = 1.0f / static_cast<float>(numChannels);
        for (int c = 0; c < numChannels; ++c)
            mono.addFrom(0, 0, capture, c, 0, frames, gain);
        return mono;
    }
    catch (const std::bad_alloc&)
    {
        return {}; // 300 seconds at a high rate is a large block
    }
}

bool writeMonoWav(const juce::File& wav, const juce::AudioBuffer<float>& mono, double sampleRate)
{
    const int numFrames = mono.getNumSamples();
    if (wav == juce::File() || mono.getNumChannels() != 1 || numFrames < 1 || !(sampleRate > 0.0))
        return false;

    try
    {
        wav.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream>(wav, wavStreamBufferBytes);
        if (stream->failedToOpen())
            return false;

        juce::FileOutputStream* const file = stream.get();
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(file, sampleRate, 1, wavBitsPerSample, {}, 0));
        if (writer == nullptr)
            return false; // the stream is still ours and closes here
        stream.release(); // the writer owns it now

        if (!writer->writeFromAudioSampleBuffer(mono, 0, numFrames))
            return false;

        // Complete the header and push everything to the file now, while failures can be seen:
        // the writer's own closing would drop them.
        if (!writer->flush())
            return false;
        file->flush();
        if (file->getStatus().failed())
            return false;
        const auto completeBytes = file->getPosition();

        // Closing rewrites the header; a short write there leaves no error status, so the size
        // on disk is the final test.
        writer.reset();
        return wav.getSize() == completeBytes;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool writeCaptureWav(const juce::File& wav, const juce::AudioBuffer<float>& capture,
                     int numChannels, juce::int64 numFrames, double sampleRate)
{
    const auto mono = mixCaptureToMono(capture, numChannels, numFrames);
    return mono.getNumSamples() > 0 && writeMonoWav(wav, mono, sampleRate);
}

} // namespace tambrelo
