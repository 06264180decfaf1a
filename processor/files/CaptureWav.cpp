#include "processor/files/CaptureWav.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <memory>
#include <new>

namespace tambrelo
{

namespace
{

constexpr size_t wavStreamBufferBytes = 32768;
constexpr int wavBitsPerSample = 16;
constexpr int mixChunkFrames = 65536; // 256 KiB of floats

// The whole write after the file was opened: the file's complete size in bytes, or -1 on any
// failure (the caller then deletes the file).
juce::int64 writeFrames(std::unique_ptr<juce::FileOutputStream> stream, float* mono,
                        const juce::AudioBuffer<float>& capture, int numChannels, int numFrames,
                        double sampleRate)
{
    juce::FileOutputStream* const file = stream.get();
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(file, sampleRate, 1, wavBitsPerSample, {}, 0));
    if (writer == nullptr)
        return -1;    // the stream is still ours and closes here
    stream.release(); // the writer owns it now

    const float gain = 1.0f / static_cast<float>(numChannels);
    for (int start = 0; start < numFrames; start += mixChunkFrames)
    {
        const int count = std::min(mixChunkFrames, numFrames - start);
        std::fill(mono, mono + count, 0.0f);
        for (int c = 0; c < numChannels; ++c)
        {
            const float* const source = capture.getReadPointer(c, start);
            for (int i = 0; i < count; ++i)
                mono[i] += source[i] * gain;
        }

        const float* const channels[] = {mono};
        if (!writer->writeFromFloatArrays(channels, 1, count))
            return -1;
    }

    // Complete the header and push everything to the file now, while failures can be seen:
    // the writer's own closing would drop them.
    if (!writer->flush())
        return -1;
    file->flush();
    if (file->getStatus().failed())
        return -1;
    return file->getPosition();
}

} // namespace

bool writeCaptureWav(const juce::File& wav, const juce::AudioBuffer<float>& capture,
                     int numChannels, juce::int64 numFrames, double sampleRate)
{
    if (wav == juce::File() || numFrames < 1 || numChannels < 1 ||
        numChannels > capture.getNumChannels() || numFrames > capture.getNumSamples() ||
        !(sampleRate > 0.0))
        return false;

    try
    {
        // The largest allocation comes first: short of memory, nothing is written at all.
        juce::HeapBlock<float> mono;
        mono.malloc(
            static_cast<size_t>(std::min(numFrames, static_cast<juce::int64>(mixChunkFrames))));

        // Written over in place, never deleted first: the name stays the caller's throughout.
        auto stream = mono == nullptr
                          ? nullptr
                          : std::make_unique<juce::FileOutputStream>(wav, wavStreamBufferBytes);
        if (stream != nullptr && stream->openedOk() && stream->setPosition(0) &&
            stream->truncate().wasOk())
        {
            const auto expectedBytes =
                writeFrames(std::move(stream), mono.get(), capture, numChannels,
                            static_cast<int>(numFrames), sampleRate);
            // Closing rewrites the header; a short write there leaves no error status, so the
            // size on disk is the final test.
            if (expectedBytes > 0 && wav.getSize() == expectedBytes)
                return true;
        }
    }
    catch (const std::bad_alloc&)
    {
    }
    wav.deleteFile();
    return false;
}

} // namespace tambrelo
