#include "processor/PluginProcessor.h"

#include "editor/window/PluginEditor.h"
#include "processor/PluginIdentity.h"

namespace
{

constexpr double defaultSampleRate = 44100.0;

bool isMonoOrStereo(const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}

} // namespace

juce::AudioProcessor::BusesProperties QuorvalentCadrilloAudioProcessor::makeBuses()
{
    return BusesProperties()
        .withInput("Input", juce::AudioChannelSet::stereo(), true)
        .withInput("Sidechain", juce::AudioChannelSet::stereo(), false)
        .withOutput("Output", juce::AudioChannelSet::stereo(), true);
}

QuorvalentCadrilloAudioProcessor::QuorvalentCadrilloAudioProcessor()
    : juce::AudioProcessor(makeBuses())
{
    setLatencySamples(0);
    resetCaptureState(true);
}

QuorvalentCadrilloAudioProcessor::~QuorvalentCadrilloAudioProcessor()
{
    captureEndRelay.stopTimer();
    // A running job is cancelled, as a new scan or a restore cancels it: the host's thread
    // does not wait for the rest of its work.
    cancelAndJoinJobThread();
    resetCaptureState(true);
    cancelPendingUpdate();
}

const juce::String QuorvalentCadrilloAudioProcessor::getName() const
{
    return tambrelo::plugin::productName;
}

const juce::String QuorvalentCadrilloAudioProcessor::getProgramName(int)
{
    return tambrelo::plugin::programName;
}

void QuorvalentCadrilloAudioProcessor::prepareToPlay(double newSampleRate, int)
{
    setLatencySamples(0);
    // Any rate above 0 is the host's, kept even where no scan can arm at it (startScan says
    // so); 0, below, and a rate that is not a number give 44100.
    const double rate = newSampleRate > 0.0 ? newSampleRate : defaultSampleRate;
    sampleRate.store(rate, std::memory_order_relaxed);
    followSampleRate(rate);
}

void QuorvalentCadrilloAudioProcessor::releaseResources()
{
    inputLevel.store(0.0f, std::memory_order_relaxed);
}

juce::AudioProcessorEditor* QuorvalentCadrilloAudioProcessor::createEditor()
{
    return new QuorvalentCadrilloAudioProcessorEditor(*this);
}

bool QuorvalentCadrilloAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    if (input.isDisabled() || output.isDisabled() || input != output || !isMonoOrStereo(input))
        return false;

    if (layouts.inputBuses.size() > 1)
    {
        const auto& sidechain = layouts.inputBuses.getReference(1);
        if (!sidechain.isDisabled() && !isMonoOrStereo(sidechain))
            return false;
    }
    return true;
}
