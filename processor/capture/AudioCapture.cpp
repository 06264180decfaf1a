// The audio thread's side of a scan: meter, play-head publication, capture and end rules.
// Nothing here allocates, logs, touches a file or waits on a lock.

#include "processor/PluginProcessor.h"

#include "engine/model/HostMusicalBounds.h"
#include "processor/capture/InputMeter.h"

#include <algorithm>

namespace
{

using tambrelo::CaptureState;

// The index of the second input bus, which makeBuses adds as the optional sidechain after the main
// input.
constexpr int sidechainBus = 1;

// Takes each channel's minimum and maximum and keeps the larger magnitude, so negative peaks count
// as well: a range of -0.8..0.3 gives 0.8. With no channels it stays 0.
float largestMagnitude(const float* const* channels, int numChannels, int numSamples) noexcept
{
    float peak = 0.0f;
    for (int c = 0; c < numChannels; ++c)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax(channels[c], numSamples);
        peak = std::max({peak, -range.getStart(), range.getEnd()});
    }
    return peak;
}

} // namespace

QuorvalentCadrilloAudioProcessor::SourceView QuorvalentCadrilloAudioProcessor::chooseCaptureSource(
    const juce::AudioBuffer<float>& buffer) const noexcept
{
    const int n = buffer.getNumSamples();
    const auto busView = [&](int bus)
    {
        SourceView view;
        // The bus's channel count is cut to what the buffer holds from its first channel on. A
        // buffer narrower than the layout gives fewer channels or none, and none leaves the
        // pointers null and the peak 0.
        const int first = getChannelIndexInProcessBlockBuffer(true, bus, 0);
        const int available = std::max(0, buffer.getNumChannels() - first);
        view.numChannels = std::min(getChannelCountOfBus(true, bus), available);
        if (view.numChannels > 0)
        {
            view.channels = buffer.getArrayOfReadPointers() + first;
            view.peak = largestMagnitude(view.channels, view.numChannels, n);
        }
        return view;
    };

    // The sidechain is used only when it is enabled and its peak is strictly above
    // signalThreshold. A silent or disabled sidechain falls back to the main input, so the meter
    // and the capture follow whichever bus carries sound.
    if (getBusCount(true) > sidechainBus && getBus(true, sidechainBus)->isEnabled())
    {
        const auto sidechain = busView(sidechainBus);
        if (sidechain.peak > tambrelo::signalThreshold)
            return sidechain;
    }
    return busView(0);
}

QuorvalentCadrilloAudioProcessor::PlayHeadReading
QuorvalentCadrilloAudioProcessor::readHostPlayHead() const noexcept
{
    PlayHeadReading reading;
    auto* host = getPlayHead();
    if (host == nullptr)
        return reading;

    const auto position = host->getPosition();
    if (!position.hasValue())
        return reading;

    reading.valid = true;
    reading.isPlaying = position->getIsPlaying();
    // Tempo and metre are taken as the host gives them; their ranges are checked only where
    // captureBlock and startScan store them.
    if (const auto bpm = position->getBpm())
    {
        reading.hasBpm = true;
        reading.bpm = *bpm;
    }
    if (const auto signature = position->getTimeSignature())
    {
        reading.hasTimeSignature = true;
        reading.numerator = signature->numerator;
        reading.denominator = signature->denominator;
    }
    return reading;
}

void QuorvalentCadrilloAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer,
                                                    juce::MidiBuffer&)
{
    // Offline renders pass through without metering, publication or capture; startScan refuses to
    // arm in that case too.
    if (isNonRealtime())
        return;

    const juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const double rate = sampleRate.load(std::memory_order_relaxed);
    const auto source = chooseCaptureSource(buffer);

    // The meter moves on every realtime block, whatever the capture state, using the chosen
    // source's peak.
    inputLevel.store(
        tambrelo::nextInputLevel(inputLevel.load(std::memory_order_relaxed), source.peak, n, rate),
        std::memory_order_relaxed);
    lastAudioCallbackMs.store(juce::Time::getMillisecondCounter(), std::memory_order_relaxed);

    const auto reading = readHostPlayHead();
    // Published on every block, so that startScan and the editor read the play head through
    // readPlayHead instead of asking the host.
    publishedPlayHead.store(reading);

    // A quick test before the try-lock. captureBlock tests again under the lock, because a reset
    // may change the state between the two.
    const auto state = getCaptureState();
    if (state != CaptureState::armed && state != CaptureState::listening)
        return;

    // A block that finds the capture being resized or reset is simply not captured.
    const juce::SpinLock::ScopedTryLockType captureGuard(captureLock);
    if (captureGuard.isLocked())
        captureBlock(source, n, reading, rate);
}

void QuorvalentCadrilloAudioProcessor::captureBlock(const SourceView& source, int n,
                                                    const PlayHeadReading& reading,
                                                    double rate) noexcept
{
    const auto state = getCaptureState();
    if (state != CaptureState::armed && state != CaptureState::listening)
        return;

    // Only usable values overwrite the stored tempo and metre, so an unusable reading keeps the
    // last good one. Once a block has seen the transport playing, the flag stays set until the
    // next reset.
    if (reading.valid)
    {
        if (reading.hasBpm && tambrelo::isUsableHostTempo(reading.bpm))
            hostBpm.store(reading.bpm, std::memory_order_relaxed);
        if (reading.hasTimeSignature &&
            tambrelo::isUsableHostMetre(reading.numerator, reading.denominator))
        {
            hostTimeSigNumerator.store(reading.numerator, std::memory_order_relaxed);
            hostTimeSigDenominator.store(reading.denominator, std::memory_order_relaxed);
        }
        if (reading.isPlaying)
            hostPlayedDuringCapture.store(true, std::memory_order_relaxed);
    }

    const bool hasSignal = source.peak > tambrelo::signalThreshold;
    // With no valid reading the transport never counts as stopped, so arming then depends on
    // signal alone.
    const bool transportStopped = reading.valid && !reading.isPlaying;

    if (state == CaptureState::armed)
    {
        // An armed scan waits for a block with signal while the transport is not known to be
        // stopped. That block moves it to listening and is itself the first one captured.
        if (!hasSignal || transportStopped)
            return;

        // Only from armed: a cancel or reset made meanwhile keeps its state and message, and
        // the message is already empty while armed, so the state lock is not needed.
        int expected = static_cast<int>(CaptureState::armed);
        if (!captureState.compare_exchange_strong(expected,
                                                  static_cast<int>(CaptureState::listening)))
            return;
    }

    if (source.numChannels > 0)
    {
        auto captured = capturedSamples.load(std::memory_order_relaxed);
        // Copies no more than the remaining capacity. Each capture channel takes a source channel,
        // repeating the last one, so a mono source fills both channels. With capacity 1000, 900
        // captured and n 512, k is 100.
        if (captured < captureCapacitySamples && captureChannels > 0)
        {
            const auto k =
                static_cast<int>(std::min<std::int64_t>(captureCapacitySamples - captured, n));
            for (int c = 0; c < captureChannels; ++c)
                captureBuffer.copyFrom(c, static_cast<int>(captured),
                                       source.channels[std::min(c, source.numChannels - 1)], k);
            captured += k;
            capturedSamples.store(captured, std::memory_order_relaxed);
        }

        // The spectrum keeps being fed after the buffer is full, but never with an empty block.
        if (n > 0)
            spectrum.feed(source.channels, source.numChannels, n, rate);
    }

    // checkCaptureTimeout compares this wall-clock time against audioTimeoutMs to end a capture
    // whose blocks stopped arriving.
    lastAudioWallClockMs.store(static_cast<std::int64_t>(juce::Time::currentTimeMillis()),
                               std::memory_order_relaxed);

    // A block counts as silent as a whole when its peak is at or below signalThreshold, and any
    // louder block restarts the count.
    if (hasSignal)
        silentSamples.store(0, std::memory_order_relaxed);
    else
        silentSamples.fetch_add(n, std::memory_order_relaxed);

    const auto captured = capturedSamples.load(std::memory_order_relaxed);
    // The minimum is 0.25 s, which is 11025 samples at 44100 Hz. Below it, silence and a stopped
    // transport do not end the capture.
    const bool enoughCaptured = captured >= minimumCaptureSamplesAt(rate);
    const bool bufferFull = captured >= captureCapacitySamples;
    const bool stoppedAfterPlaying = enoughCaptured &&
                                     hostPlayedDuringCapture.load(std::memory_order_relaxed) &&
                                     transportStopped;
    // At 44100 Hz, six seconds of silence is 264600 samples.
    const bool longSilence =
        enoughCaptured && silentSamples.load(std::memory_order_relaxed) >=
                              static_cast<std::int64_t>(silenceEndSeconds * rate);

    // The relay on the message thread sees the claimed state and hands the capture on.
    if (bufferFull || stoppedAfterPlaying || longSilence)
        claimCaptureEnd();
}

tambrelo::SpectrogramSnapshot QuorvalentCadrilloAudioProcessor::getSpectrogramSnapshot() const
{
    return spectrum.getSnapshot();
}

// Drops both the history and the partly filled input, so the next capture's spectrogram starts
// empty.
void QuorvalentCadrilloAudioProcessor::resetSpectrum() noexcept
{
    spectrum.clearHistory();
    spectrum.clearInput();
}
