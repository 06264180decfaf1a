/*
 * Picks a reader for an audio file. A WAV or AIFF claim goes to that format's checked constructor
 * and is final, so a null from it is returned, not retried with other formats. Any other file is
 * tried against each basic format in turn.
 */
#include "engine/analysis/CheckedAudioReader.h"

#include "engine/analysis/AiffLayout.h"
#include "engine/analysis/RegularFile.h"
#include "engine/analysis/WavLayout.h"

namespace tambrelo
{

std::unique_ptr<juce::AudioFormatReader> createCheckedAudioReader(const juce::File& file)
{
    if (juce::WavAudioFormat().canHandleFile(file))
        return createCheckedWavReader(file);
    if (juce::AiffAudioFormat().canHandleFile(file))
        return createCheckedAiffReader(file);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (auto* format : formats)
        if (format->canHandleFile(file))
            if (auto stream = openRegularFile(file))
                if (auto* reader = format->createReaderFor(stream.release(), true))
                    return std::unique_ptr<juce::AudioFormatReader>(reader);
    return nullptr;
}

} // namespace tambrelo
