// The settings the host saves in its project, and their restore.

#include "processor/PluginProcessor.h"

#include "processor/state/StateXml.h"

tambrelo::PluginSettings QuorvalentCadrilloAudioProcessor::settingsLocked() const
{
    tambrelo::PluginSettings settings;
    settings.selectedStyle = selectedStyle;
    settings.controls = controls;
    settings.engineMode = engineMode;
    settings.presetSlots = presetSlots;
    settings.activeControlPresetSlot = activeControlPresetSlot;
    return settings;
}

void QuorvalentCadrilloAudioProcessor::applySettingsLocked(const tambrelo::PluginSettings& settings)
{
    selectedStyle = settings.selectedStyle;
    controls = settings.controls;
    engineMode = settings.engineMode;
    presetSlots = settings.presetSlots;
    activeControlPresetSlot = settings.activeControlPresetSlot;
}

void QuorvalentCadrilloAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    tambrelo::PluginSettings settings;
    {
        const juce::ScopedLock lock(stateLock);
        settings = settingsLocked();
    }
    tambrelo::writeStateBlock(settings, destData);
}

void QuorvalentCadrilloAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    tambrelo::PluginSettings current;
    {
        const juce::ScopedLock lock(stateLock);
        current = settingsLocked();
    }

    // A block that is not ours changes nothing, a running capture or job included.
    const auto restored = tambrelo::readStateBlock(data, sizeInBytes, current);
    if (!restored.has_value())
        return;

    {
        const juce::ScopedLock lock(stateLock);
        applySettingsLocked(*restored);
    }

    // No job may store a result after the restore, and none may start between the wait and the
    // reset, which removes what a job produced.
    const juce::ScopedLock guard(jobThreadLock);
    cancelAndJoinJobThread();
    resetCaptureState(true);
}
