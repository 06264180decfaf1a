#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace tambrelo
{

// A reader for an audio file that someone else may have written: a file the WAV or AIFF format
// claims is read only once its layout is checked against its real size (WavLayout, AiffLayout);
// others go to the first basic format that claims and reads them. Only a regular file is opened
// (openRegularFile). nullptr when nothing can read it soundly.
std::unique_ptr<juce::AudioFormatReader> createCheckedAudioReader(const juce::File& file);

} // namespace tambrelo
