#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuorvalentCadrilloAudioProcessor;

// The plug-in's window.
class QuorvalentCadrilloAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int windowWidth = 900;
    static constexpr int windowHeight = 500;

    explicit QuorvalentCadrilloAudioProcessorEditor(QuorvalentCadrilloAudioProcessor& owner);
    ~QuorvalentCadrilloAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;

private:
    QuorvalentCadrilloAudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuorvalentCadrilloAudioProcessorEditor)
};
