#include "editor/window/PluginEditor.h"

#include "processor/PluginProcessor.h"

QuorvalentCadrilloAudioProcessorEditor::QuorvalentCadrilloAudioProcessorEditor(
    QuorvalentCadrilloAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner), audioProcessor(owner)
{
    setSize(windowWidth, windowHeight);
}

QuorvalentCadrilloAudioProcessorEditor::~QuorvalentCadrilloAudioProcessorEditor() = default;

void QuorvalentCadrilloAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}
