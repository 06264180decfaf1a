// What the editor reads and sets: the snapshot it polls, the feel, the controls, the engine mode
// and the control presets. All on the message thread, each under the state lock.

#include "processor/PluginProcessor.h"

// The atomics and the play-head are read without the lock, and only the files, the report and the
// detail text are copied under stateLock. A non-empty statusDetail replaces the text derived from
// the capture state.
tambrelo::UiSnapshot QuorvalentCadrilloAudioProcessor::getUiSnapshot() const
{
    tambrelo::UiSnapshot snapshot;
    snapshot.state = static_cast<int>(getCaptureState());
    snapshot.statusText = getStatusTextForState(snapshot.state);

    // The capture's samples are at the rate it armed at, whatever the host has moved to since.
    const auto captureRate = captureSampleRate.load(std::memory_order_relaxed);
    // A capture rate of 0 means no capture has armed yet, so the host's current rate stands in.
    // For example, 441000 samples at 44100 Hz show 10 seconds, and jmax keeps the division defined
    // while both rates are still 0.
    const auto rate = captureRate > 0.0 ? captureRate : sampleRate.load(std::memory_order_relaxed);
    snapshot.capturedSeconds =
        static_cast<double>(capturedSamples.load(std::memory_order_relaxed)) /
        juce::jmax(rate, 1.0);
    snapshot.inputLevel = tambrelo::shownInputLevel(
        inputLevel.load(std::memory_order_relaxed), juce::Time::getMillisecondCounter(),
        lastAudioCallbackMs.load(std::memory_order_relaxed));
    snapshot.hostContextText = tambrelo::hostContextText(
        hostBpm.load(std::memory_order_relaxed),
        hostTimeSigNumerator.load(std::memory_order_relaxed),
        hostTimeSigDenominator.load(std::memory_order_relaxed), readPlayHead());

    const juce::ScopedLock lock(stateLock);
    snapshot.generatedMidi = generatedMidi;
    // Ready is shown only when the capture state says so and both the MIDI file and the captured
    // WAV exist with at least one byte.
    snapshot.midiReady = snapshot.state == static_cast<int>(CaptureState::ready) &&
                         tambrelo::isNonEmptyFile(generatedMidi) &&
                         tambrelo::isNonEmptyFile(lastCaptureWav);
    snapshot.report = lastReport;
    if (statusDetail.isNotEmpty())
        snapshot.statusText = statusDetail;
    return snapshot;
}

juce::String QuorvalentCadrilloAudioProcessor::getSelectedStyle() const
{
    const juce::ScopedLock lock(stateLock);
    return selectedStyle;
}

// The style is normalised before the lock is taken, so the lock is held only for the store.
void QuorvalentCadrilloAudioProcessor::setSelectedStyle(const juce::String& style)
{
    const auto stored = tambrelo::storedStyleId(style);
    const juce::ScopedLock lock(stateLock);
    selectedStyle = stored;
}

QuorvalentCadrilloAudioProcessor::DspControls
QuorvalentCadrilloAudioProcessor::getDspControls() const
{
    const juce::ScopedLock lock(stateLock);
    return controls;
}

// The controls are clamped outside the lock, so the stored controls stay in range whatever the
// editor sends.
void QuorvalentCadrilloAudioProcessor::setDspControls(const DspControls& newControls)
{
    const auto clamped = tambrelo::clampControls(newControls);
    const juce::ScopedLock lock(stateLock);
    controls = clamped;
}

void QuorvalentCadrilloAudioProcessor::setPreviewEngine()
{
    const juce::ScopedLock lock(stateLock);
    engineMode = tambrelo::EngineMode::preview;
}

int QuorvalentCadrilloAudioProcessor::getActiveControlPresetSlot() const
{
    const juce::ScopedLock lock(stateLock);
    return activeControlPresetSlot;
}

// The settings are copied, changed by the preset call and written back while the lock stays held,
// so no other setter can land between the read and the write.
void QuorvalentCadrilloAudioProcessor::saveControlPreset(int slot, const juce::String& style,
                                                         const DspControls& presetControls)
{
    const juce::ScopedLock lock(stateLock);
    auto settings = settingsLocked();
    tambrelo::saveControlPreset(settings, slot, style, presetControls);
    applySettingsLocked(settings);
}

// As with saving, the settings are written back under the same hold of the lock, whatever the load
// returned.
bool QuorvalentCadrilloAudioProcessor::loadControlPreset(int slot, juce::String& outStyle,
                                                         DspControls& outControls)
{
    const juce::ScopedLock lock(stateLock);
    auto settings = settingsLocked();
    const bool loaded = tambrelo::loadControlPreset(settings, slot, outStyle, outControls);
    applySettingsLocked(settings);
    return loaded;
}
