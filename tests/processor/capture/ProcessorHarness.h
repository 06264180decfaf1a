#pragma once

// Drives a QuorvalentCadrilloAudioProcessor the way a host does (play head, blocks, message
// loop) and reaches the fields a test needs to see.

#include "processor/PluginProcessor.h"
#include "tests/processor/capture/ScopedUserFolders.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace juce
{
// Linux message loop step (juce_events); the tests run their own loop without modal loops.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace tambrelo::test
{

struct ProcessorAccess
{
    using P = QuorvalentCadrilloAudioProcessor;

    static juce::String statusDetail(P& p)
    {
        const juce::ScopedLock lock(p.stateLock);
        return p.statusDetail;
    }
    // The text the editor shows: the detail when there is one, else the state's own text.
    static juce::String statusText(P& p)
    {
        const auto detail = statusDetail(p);
        return detail.isNotEmpty()
                   ? detail
                   : P::getStatusTextForState(static_cast<int>(p.getCaptureState()));
    }
    static std::int64_t capturedSamples(P& p) { return p.capturedSamples.load(); }
    static int finishRequested(P& p) { return p.finishRequested.load(); }
    static std::int64_t capacity(P& p) { return p.captureCapacitySamples; }
    static std::int64_t silentSamples(P& p) { return p.silentSamples.load(); }
    static int captureChannels(P& p) { return p.captureChannels; }
    static const juce::AudioBuffer<float>& captureBuffer(P& p) { return p.captureBuffer; }
    static float inputLevel(P& p) { return p.inputLevel.load(); }
    static double sampleRate(P& p) { return p.sampleRate.load(); }
    static double hostBpm(P& p) { return p.hostBpm.load(); }
    static int hostNumerator(P& p) { return p.hostTimeSigNumerator.load(); }
    static int hostDenominator(P& p) { return p.hostTimeSigDenominator.load(); }
    static bool hostPlayed(P& p) { return p.hostPlayedDuringCapture.load(); }
    static std::uint32_t lastAudioCallbackMs(P& p) { return p.lastAudioCallbackMs.load(); }
    static void setLastAudioWallClockMs(P& p, std::int64_t ms) { p.lastAudioWallClockMs = ms; }

    static juce::String selectedStyle(P& p)
    {
        const juce::ScopedLock lock(p.stateLock);
        return p.selectedStyle;
    }
    static DspControls controls(P& p)
    {
        const juce::ScopedLock lock(p.stateLock);
        return p.controls;
    }
    static int engineMode(P& p)
    {
        const juce::ScopedLock lock(p.stateLock);
        return p.engineMode;
    }
    static void setEngineMode(P& p, int mode)
    {
        const juce::ScopedLock lock(p.stateLock);
        p.engineMode = mode;
    }
    static HostMusicalContext captureContext(P& p)
    {
        const juce::ScopedLock lock(p.stateLock);
        return p.captureContext;
    }
    static ArrangementReport lastReport(P& p)
    {
        const juce::ScopedLock lock(p.stateLock);
        return p.lastReport;
    }
    static void setLastReport(P& p, const ArrangementReport& report)
    {
        const juce::ScopedLock lock(p.stateLock);
        p.lastReport = report;
    }

    struct Files
    {
        juce::File lastCaptureWav, generatedMidi, dragCopy;
    };
    static Files files(P& p)
    {
        const juce::ScopedLock lock(p.stateLock);
        return {p.lastCaptureWav, p.generatedMidi, p.dragCopy};
    }
    static void setFiles(P& p, const Files& f)
    {
        const juce::ScopedLock lock(p.stateLock);
        p.lastCaptureWav = f.lastCaptureWav;
        p.generatedMidi = f.generatedMidi;
        p.dragCopy = f.dragCopy;
    }

    // The two sides of a capture's end, to replay them in any order: the audio thread's claim
    // and one tick of the message thread's relay.
    static bool claimCaptureEnd(P& p) { return p.claimCaptureEnd(); }
    static void relayTick(P& p) { p.deliverCaptureEnd(); }

    static void storeState(P& p, CaptureState s) { p.captureState = static_cast<int>(s); }
    static void storeRawState(P& p, int s) { p.captureState = s; }

    // Blocks the audio thread's capture section, as a message-thread resize would.
    static juce::SpinLock& captureLock(P& p) { return p.captureLock; }
    static juce::CriticalSection& stateLock(P& p) { return p.stateLock; }
};

// A play head whose answer the test sets; no position until one is given.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition)
            return {};
        return info;
    }

    void setPosition(bool playing, std::optional<double> bpm = std::nullopt,
                     std::optional<std::pair<int, int>> signature = std::nullopt)
    {
        hasPosition = true;
        info = {};
        info.setIsPlaying(playing);
        if (bpm)
            info.setBpm(*bpm);
        if (signature)
            info.setTimeSignature(TimeSignature{signature->first, signature->second});
    }
    void clearPosition() { hasPosition = false; }

private:
    bool hasPosition = false;
    PositionInfo info;
};

// Runs the message loop of this thread (timers, async updates) for a while.
inline void pumpMessages(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
}

// Runs the message loop until the condition holds or the time is up.
template <typename Condition>
bool pumpUntil(Condition condition, int timeoutMs = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

// A processor prepared at a given rate with a test play head, fed with generated blocks.
class ProcessorHarness
{
public:
    explicit ProcessorHarness(double rate = 44100.0, int samplesPerBlock = 512)
        : processor(std::make_unique<QuorvalentCadrilloAudioProcessor>()),
          blockSize(samplesPerBlock)
    {
        processor->setPlayHead(&playHead);
        processor->prepareToPlay(rate, samplesPerBlock);
        processor->setRateAndBufferSizeDetails(rate, samplesPerBlock);
    }

    ~ProcessorHarness()
    {
        if (processor)
            processor->setPlayHead(nullptr);
    }

    QuorvalentCadrilloAudioProcessor& operator*() { return *processor; }
    QuorvalentCadrilloAudioProcessor* operator->() { return processor.get(); }

    // One block of the main stereo bus (and an optional silent stereo sidechain) with every
    // sample at `value`.
    void runBlock(int numSamples, float value)
    {
        juce::AudioBuffer<float> buffer(processor->getTotalNumInputChannels(), numSamples);
        buffer.clear();
        for (int c = 0; c < 2 && c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(c), value, numSamples);
        runBuffer(buffer);
    }

    void runBuffer(juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
    }

    // Feeds `total` samples in blocks of the harness's size.
    void runSamples(std::int64_t total, float value)
    {
        while (total > 0)
        {
            const int n = static_cast<int>(std::min<std::int64_t>(total, blockSize));
            runBlock(n, value);
            total -= n;
        }
    }

    void startScan(const juce::String& style = "edm", const DspControls& c = {})
    {
        processor->startScan(style, c);
    }

    ScopedUserFolders folders; // before the processor: it must find them set
    TestPlayHead playHead;
    std::unique_ptr<QuorvalentCadrilloAudioProcessor> processor;
    int blockSize;
};

} // namespace tambrelo::test
