#pragma once

#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"
#include "engine/model/HostMusicalBounds.h"
#include "engine/pipeline/EngineMode.h"
#include "processor/capture/CaptureState.h"
#include "processor/capture/SeqLockValue.h"
#include "processor/spectrum/SpectrumAnalyser.h"
#include "processor/state/PluginSettings.h"
#include "processor/state/UiSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace tambrelo::test
{
struct ProcessorAccess;
}

// The audio effect the host creates: passes its input through untouched, captures a scan of
// it, writes the capture WAV and runs the drum generation job off the audio thread.
class QuorvalentCadrilloAudioProcessor : public juce::AudioProcessor, public juce::AsyncUpdater
{
public:
    using DspControls = tambrelo::DspControls;
    using HostMusicalContext = tambrelo::HostMusicalContext;
    using CaptureState = tambrelo::CaptureState;
    using PlayHeadReading = tambrelo::PlayHeadReading;

    QuorvalentCadrilloAudioProcessor();
    ~QuorvalentCadrilloAudioProcessor() override;

    //==============================================================================================
    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay(double newSampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override;
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    //==============================================================================================
    // Scan control (message thread unless said otherwise)
    void startScan(const juce::String& style, const DspControls& newControls);
    void stopCapture();
    void finishCapture();
    void checkCaptureTimeout();
    void cancelJobAndReset();
    void resetCaptureState(bool deleteLastCapture);

    void setCaptureState(CaptureState state, const juce::String& message);
    void setCaptureState(CaptureState state);
    CaptureState getCaptureState() const noexcept;
    static juce::String getStatusTextForState(int state);

    // The play-head reading that the audio thread published last.
    PlayHeadReading readPlayHead() const noexcept;

    // The spectrogram of the current capture, oldest column first (editor timer).
    tambrelo::SpectrogramSnapshot getSpectrogramSnapshot() const;

    //==============================================================================================
    // Capture hand-off (message thread)
    void handleAsyncUpdate() override;

    // A fresh "quorvalent_capture_<time><extension>" in the processor's temporary folder, claimed
    // (created empty; "_2", "_3", ... before the extension when taken). Empty when the folder was
    // refused, with the reason in *problem, or no name could be claimed.
    juce::File makeTempCaptureFile(const juce::String& extension,
                                   juce::String* problem = nullptr) const;

    // Waits for a running generation job to end; returns at once when there is none.
    void joinJobThread();

    //==============================================================================================
    // Generation job (message thread)
    void startLocalJob(const juce::File& wav, const juce::String& style,
                       const DspControls& jobControls, const HostMusicalContext& context,
                       int jobEngineMode, bool isRegenerate);
    // Runs the job again on the last capture with the current feel, controls and fill style and
    // the capture-time tempo; false (nothing changed) when no regenerate is possible now.
    bool regenerateFromLastCapture();
    bool canRegenerate() const;

    // A fresh copy of the generated MIDI file for the host to take; false when there is none.
    bool prepareMidiDragFile(juce::File& out);
    // The generated MIDI file's bytes, for SAVE MIDI...; false (out unchanged) when there is none.
    bool readGeneratedMidi(juce::MemoryBlock& out);

    //==============================================================================================
    // Editor snapshot and settings (message thread)
    tambrelo::UiSnapshot getUiSnapshot() const;
    juce::String getSelectedStyle() const;
    void setSelectedStyle(const juce::String& style);
    DspControls getDspControls() const;
    void setDspControls(const DspControls& newControls);
    void setPreviewEngine();
    int getActiveControlPresetSlot() const;
    void saveControlPreset(int slot, const juce::String& style, const DspControls& presetControls);
    bool loadControlPreset(int slot, juce::String& outStyle, DspControls& outControls);

    static constexpr double maxCaptureSeconds = tambrelo::maxCaptureSeconds;
    static constexpr double minCaptureSeconds = 0.25;
    static constexpr double silenceEndSeconds = 6.0;
    static constexpr std::int64_t audioTimeoutMs = 1800;

private:
    friend struct tambrelo::test::ProcessorAccess;

    // Channels of the block that a scan listens to: the sidechain or the main input.
    struct SourceView
    {
        const float* const* channels = nullptr;
        int numChannels = 0;
        float peak = 0.0f;
    };

    // Polls, on the message thread, for a capture end that the audio thread claimed (the state
    // reads analyzing): posting the async update from the audio thread would take the message
    // queue's lock. It also arms again a scan that a new host rate let go.
    struct CaptureEndRelay : juce::Timer
    {
        explicit CaptureEndRelay(QuorvalentCadrilloAudioProcessor& p) : owner(p) {}
        void timerCallback() override { owner.deliverCaptureEnd(); }
        QuorvalentCadrilloAudioProcessor& owner;
    };

    static BusesProperties makeBuses();

    struct LocalJobArgs;
    static void localJobThreadProc(std::unique_ptr<LocalJobArgs> args);
    static void localJobThreadBody(const LocalJobArgs& args);
    static bool runLocalAnalysisJob(QuorvalentCadrilloAudioProcessor& processor,
                                    const juce::File& wav, const juce::String& style,
                                    const DspControls& jobControls,
                                    const HostMusicalContext& context, int jobEngineMode,
                                    bool isRegenerate, const tambrelo::CancelCheck& cancel);
    void reportJobFailure(bool isRegenerate, const juce::String& reason);
    void cancelAndJoinJobThread();
    void storeGeneratedMidi(const juce::File& midi, const tambrelo::ArrangementReport& report);

    // The saved settings as one value, and back; the caller holds stateLock.
    tambrelo::PluginSettings settingsLocked() const;
    void applySettingsLocked(const tambrelo::PluginSettings& settings);
    SourceView chooseCaptureSource(const juce::AudioBuffer<float>& buffer) const noexcept;
    PlayHeadReading readHostPlayHead() const noexcept;
    void captureBlock(const SourceView& source, int numSamples, const PlayHeadReading& reading,
                      double rate) noexcept;
    bool claimCaptureEnd() noexcept;
    void deliverCaptureEnd();
    bool moveCaptureState(CaptureState from, CaptureState to);
    bool allocateCaptureBuffer(double rate);
    // What a new host rate does to a scan that is armed or listening at another (prepareToPlay).
    void followSampleRate(double rate);
    // The capture buffer, given up; the caller holds captureLock and frees it after.
    juce::AudioBuffer<float> takeCaptureBufferLocked();
    void resetSpectrum() noexcept;
    // The shortest capture that is kept, at the host's rate or at a given one.
    std::int64_t minimumCaptureSamples() const noexcept;
    static std::int64_t minimumCaptureSamplesAt(double rate) noexcept
    {
        return static_cast<std::int64_t>(minCaptureSeconds * rate);
    }

    //==============================================================================================
    // Capture: written by the audio thread, read elsewhere without a lock.
    std::atomic<int> captureState{0};
    std::atomic<int> finishRequested{0};
    std::atomic<std::int64_t> capturedSamples{0};
    std::int64_t captureCapacitySamples = 0;
    // The rate the capture's samples are at, which its WAV says: the rate the scan armed at
    // (the snapshot reads it without a lock).
    std::atomic<double> captureSampleRate{0.0};
    std::atomic<std::int64_t> silentSamples{0};
    std::atomic<std::int64_t> lastAudioWallClockMs{0};
    std::atomic<bool> hostPlayedDuringCapture{false};
    std::atomic<float> inputLevel{0.0f};
    std::atomic<std::uint32_t> lastAudioCallbackMs{0};
    std::atomic<double> hostBpm{0.0};
    std::atomic<int> hostTimeSigNumerator{0};
    std::atomic<int> hostTimeSigDenominator{0};
    tambrelo::SeqLockValue<PlayHeadReading> publishedPlayHead;
    std::atomic<double> sampleRate{44100.0};
    int captureChannels = 0;
    juce::AudioBuffer<float> captureBuffer;

    // Held by the message thread while it resizes, releases or reads the capture; the audio
    // thread only tries it and skips its capture section when it is taken.
    juce::SpinLock captureLock;

    //==============================================================================================
    // Settings, texts, files and the report: under stateLock.
    juce::CriticalSection stateLock;
    juce::String selectedStyle{"edm"};
    DspControls controls;
    HostMusicalContext captureContext;
    int engineMode = tambrelo::EngineMode::preview;
    std::array<tambrelo::ControlPresetSlot, tambrelo::numControlPresetSlots> presetSlots;
    int activeControlPresetSlot = 0;
    juce::String statusDetail;
    juce::File lastCaptureWav;
    juce::File generatedMidi;
    juce::File dragCopy;
    tambrelo::ArrangementReport lastReport;

    //==============================================================================================
    tambrelo::SpectrumAnalyser spectrum;

    std::atomic<bool> cancelJob{false};
    std::thread jobThread;
    // Starting and joining the job thread happen on the message thread and, for a state
    // restore or the destructor, on a host thread: never both at once.
    juce::CriticalSection jobThreadLock;

    CaptureEndRelay captureEndRelay{*this};
    // Set where a new host rate let go a scan that held nothing worth keeping: the relay arms it
    // again at that rate; a reset in between clears it.
    std::atomic<bool> scanAgainAtNewRate{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuorvalentCadrilloAudioProcessor)
};
