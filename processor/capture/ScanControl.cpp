// Starting, stopping, finishing and clearing a scan: the message-thread side of the capture.

#include "processor/PluginProcessor.h"

#include "engine/analysis/CaptureAnalysis.h"
#include "engine/model/HostMusicalBounds.h"

#include <cmath>
#include <limits>
#include <new>

namespace
{

using tambrelo::CaptureState;

constexpr int relayIntervalMs = 10;

// Said in kHz, which the bounds are whole numbers of.
constexpr double hzPerKHz = 1000.0;

juce::String unusableRateMessage()
{
    return "Capture needs a sample rate from " +
           juce::String(tambrelo::minimumAnalysedSampleRate / hzPerKHz, 0) + " to " +
           juce::String(tambrelo::maximumAnalysedSampleRate / hzPerKHz, 0) + " kHz.";
}

void deleteIfFile(const juce::File& file)
{
    if (file.existsAsFile())
        file.deleteFile();
}

} // namespace

QuorvalentCadrilloAudioProcessor::CaptureState
QuorvalentCadrilloAudioProcessor::getCaptureState() const noexcept
{
    return tambrelo::captureStateFromInt(captureState.load(std::memory_order_relaxed));
}

juce::String QuorvalentCadrilloAudioProcessor::getStatusTextForState(int state)
{
    return tambrelo::getStatusTextForState(state);
}

void QuorvalentCadrilloAudioProcessor::setCaptureState(CaptureState state,
                                                       const juce::String& message)
{
    {
        const juce::ScopedLock lock(stateLock);
        statusDetail = message;
    }
    captureState.store(static_cast<int>(state), std::memory_order_relaxed);
}

void QuorvalentCadrilloAudioProcessor::setCaptureState(CaptureState state)
{
    setCaptureState(state, {});
}

bool QuorvalentCadrilloAudioProcessor::moveCaptureState(CaptureState from, CaptureState to)
{
    const juce::ScopedLock lock(stateLock);
    auto expected = static_cast<int>(from);
    if (!captureState.compare_exchange_strong(expected, static_cast<int>(to)))
        return false;
    statusDetail.clear();
    return true;
}

QuorvalentCadrilloAudioProcessor::PlayHeadReading
QuorvalentCadrilloAudioProcessor::readPlayHead() const noexcept
{
    return publishedPlayHead.load();
}

std::int64_t QuorvalentCadrilloAudioProcessor::minimumCaptureSamples() const noexcept
{
    return minimumCaptureSamplesAt(sampleRate.load(std::memory_order_relaxed));
}

void QuorvalentCadrilloAudioProcessor::startScan(const juce::String& style,
                                                 const DspControls& newControls)
{
    if (isNonRealtime())
    {
        setCaptureState(CaptureState::error, "Capture is disabled during offline export.");
        return;
    }

    // A capture at a rate the analysis cannot read would end in the default part, not the
    // song's: refused as the offline case is, before anything changes.
    const double rate = sampleRate.load(std::memory_order_relaxed);
    if (!tambrelo::isAnalysableSampleRate(rate))
    {
        setCaptureState(CaptureState::error, unusableRateMessage());
        return;
    }

    cancelAndJoinJobThread(); // a running job completes first
    resetCaptureState(false);

    const auto reading = readPlayHead();
    if (reading.hasBpm && tambrelo::isUsableHostTempo(reading.bpm))
        hostBpm.store(reading.bpm, std::memory_order_relaxed);
    if (reading.hasTimeSignature &&
        tambrelo::isUsableHostMetre(reading.numerator, reading.denominator))
    {
        hostTimeSigNumerator.store(reading.numerator, std::memory_order_relaxed);
        hostTimeSigDenominator.store(reading.denominator, std::memory_order_relaxed);
    }

    // As given, not lowercased, but only as much of it as a state can save.
    const auto saved = tambrelo::savedStyleText(style);
    {
        const juce::ScopedLock lock(stateLock);
        selectedStyle = saved.isEmpty() ? juce::String(tambrelo::defaultStyleId) : saved;
        controls = newControls;
        lastReport = {};
    }

    if (!allocateCaptureBuffer(rate))
    {
        setCaptureState(CaptureState::error);
        return;
    }

    setCaptureState(CaptureState::armed);
    captureEndRelay.startTimer(relayIntervalMs);
}

bool QuorvalentCadrilloAudioProcessor::allocateCaptureBuffer(double rate)
{
    // The framework's buffer counts samples in an int, enough at every rate a scan arms at.
    static_assert(maxCaptureSeconds * tambrelo::maximumAnalysedSampleRate <=
                  std::numeric_limits<int>::max());
    const auto capacity = static_cast<std::int64_t>(std::ceil(maxCaptureSeconds * rate));

    // 300 s at the host's rate is over 100 MB: a machine short of memory must see a failed
    // scan rather than a crash.
    juce::AudioBuffer<float> fresh;
    try
    {
        // Zeroed here, on the message thread, so that every page is in memory before the
        // audio thread writes to it: a first touch there would be a page fault per block.
        fresh.setSize(2, static_cast<int>(capacity));
        fresh.clear();
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }

    const juce::SpinLock::ScopedLockType captureGuard(captureLock);
    const juce::ScopedLock lock(stateLock);
    captureBuffer = std::move(fresh);
    captureChannels = 2;
    captureCapacitySamples = capacity;
    captureSampleRate.store(rate, std::memory_order_relaxed);
    return true;
}

juce::AudioBuffer<float> QuorvalentCadrilloAudioProcessor::takeCaptureBufferLocked()
{
    // captureLock is what keeps the buffer from a running block and from the WAV writer.
    juce::AudioBuffer<float> taken;
    std::swap(taken, captureBuffer);
    captureChannels = 0;
    return taken;
}

void QuorvalentCadrilloAudioProcessor::stopCapture()
{
    const auto state = getCaptureState();
    if (state != CaptureState::armed && state != CaptureState::listening)
        return;

    const auto captured = capturedSamples.load(std::memory_order_relaxed);
    if (captured >= minimumCaptureSamples())
    {
        finishCapture();
        return;
    }

    cancelJobAndReset();
    setCaptureState(CaptureState::error,
                    captured <= 0
                        ? "No audio detected. Press Play in your DAW, then scan again."
                        : "Capture was too short. Play a little longer, then scan again.");
}

bool QuorvalentCadrilloAudioProcessor::claimCaptureEnd() noexcept
{
    // Only a listening capture can end. A call with nothing to end (armed, idle, or after a
    // reset or cancel) must not use up the claim: the capture that follows could never end.
    if (captureState.load() != static_cast<int>(CaptureState::listening))
        return false;

    int expected = 0;
    if (!finishRequested.compare_exchange_strong(expected, 1))
        return false;

    // The status detail is already empty while listening, so the audio thread need not take
    // the state lock to clear it.
    expected = static_cast<int>(CaptureState::listening);
    if (captureState.compare_exchange_strong(expected, static_cast<int>(CaptureState::analyzing)))
        return true;

    // A reset came between the test and the claim: hand the claim back to the next capture.
    finishRequested.store(0);
    return false;
}

void QuorvalentCadrilloAudioProcessor::finishCapture()
{
    if (claimCaptureEnd())
        triggerAsyncUpdate();
}

void QuorvalentCadrilloAudioProcessor::deliverCaptureEnd()
{
    if (scanAgainAtNewRate.exchange(false))
    {
        juce::String style;
        DspControls scanControls;
        {
            const juce::ScopedLock lock(stateLock);
            style = selectedStyle;
            scanControls = controls;
        }
        startScan(style, scanControls);
        return;
    }

    // The state alone says whether the audio thread has ended the capture, so no order of its
    // claim, this tick and the update can lose the end: a capture found analyzing is handed on
    // (the update acts only while it still is, so a second trigger is harmless).
    const auto state = tambrelo::captureStateFromInt(captureState.load());
    if (state == CaptureState::armed || state == CaptureState::listening)
        return;
    if (state == CaptureState::analyzing)
        triggerAsyncUpdate();
    captureEndRelay.stopTimer();
}

void QuorvalentCadrilloAudioProcessor::checkCaptureTimeout()
{
    if (getCaptureState() != CaptureState::listening)
        return;
    if (capturedSamples.load(std::memory_order_relaxed) < minimumCaptureSamples())
        return;

    const auto last = lastAudioWallClockMs.load(std::memory_order_relaxed);
    if (last > 0 && juce::Time::currentTimeMillis() - last >= audioTimeoutMs)
        finishCapture();
}

void QuorvalentCadrilloAudioProcessor::followSampleRate(double rate)
{
    // A capture holds samples of one rate. A new rate ends one worth keeping as the other end
    // rules do, with what it holds at the old rate (its WAV says that rate). A scan with nothing
    // worth keeping yet, armed or shorter than the minimum, which no end rule ends, is let go
    // here and armed again at the new rate on the message thread, where a scan's 300 s buffer is
    // made (or refused there as such a scan would be). A capture already ended is written at its
    // own rate whatever comes now.
    const auto before = getCaptureState();
    if (before != CaptureState::armed && before != CaptureState::listening)
        return;

    bool ended = false;
    {
        // The audio thread cannot add a block meanwhile: what is decided here is what it holds.
        const juce::SpinLock::ScopedLockType captureGuard(captureLock);
        const auto state = getCaptureState();
        const auto armedRate = captureSampleRate.load(std::memory_order_relaxed);
        if ((state != CaptureState::armed && state != CaptureState::listening) || armedRate == rate)
            return;

        const bool worthKeeping =
            state == CaptureState::listening &&
            capturedSamples.load(std::memory_order_relaxed) >= minimumCaptureSamplesAt(armedRate);
        if (worthKeeping)
            ended = claimCaptureEnd();
    }
    if (ended)
    {
        triggerAsyncUpdate();
        return;
    }

    resetCaptureState(false);
    scanAgainAtNewRate.store(true);
    captureEndRelay.startTimer(relayIntervalMs);
}

void QuorvalentCadrilloAudioProcessor::cancelJobAndReset()
{
    cancelAndJoinJobThread();
    resetCaptureState(false);
}

void QuorvalentCadrilloAudioProcessor::resetCaptureState(bool deleteLastCapture)
{
    // Released outside the locks: freeing a large buffer can take a while.
    juce::AudioBuffer<float> released;
    {
        const juce::SpinLock::ScopedLockType captureGuard(captureLock);
        released = takeCaptureBufferLocked();
        {
            const juce::ScopedLock lock(stateLock);
            statusDetail.clear();
        }

        captureState.store(static_cast<int>(CaptureState::idle));
        scanAgainAtNewRate.store(false);
        finishRequested.store(0);
        hostPlayedDuringCapture.store(false, std::memory_order_relaxed);
        capturedSamples.store(0, std::memory_order_relaxed);
        captureCapacitySamples = 0;
        captureSampleRate.store(0.0, std::memory_order_relaxed);
        silentSamples.store(0, std::memory_order_relaxed);
        lastAudioWallClockMs.store(0, std::memory_order_relaxed);
        hostBpm.store(0.0, std::memory_order_relaxed);
        hostTimeSigNumerator.store(0, std::memory_order_relaxed);
        hostTimeSigDenominator.store(0, std::memory_order_relaxed);

        {
            const juce::ScopedLock lock(stateLock);
            captureContext = {};
            lastReport = {};
            statusDetail.clear();

            // Failed deletions are ignored: the fields are emptied all the same.
            deleteIfFile(generatedMidi);
            generatedMidi = juce::File();
            deleteIfFile(dragCopy);
            dragCopy = juce::File();
            if (deleteLastCapture)
            {
                deleteIfFile(lastCaptureWav);
                lastCaptureWav = juce::File();
            }
        }

        resetSpectrum();
    }
}
