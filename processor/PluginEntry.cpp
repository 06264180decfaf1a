#include "processor/PluginProcessor.h"

// The framework's VST3 wrapper calls this when the host creates the audio module.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuorvalentCadrilloAudioProcessor();
}
