// After a capture has ended: the capture WAV and the hand-off to the generation job, on the
// message thread.

#include "processor/PluginProcessor.h"

#include "engine/model/HostMusicalBounds.h"
#include "processor/files/CaptureWav.h"
#include "processor/files/TempFiles.h"
#include "processor/log/LogFile.h"
#include "processor/log/LogLines.h"

juce::File QuorvalentCadrilloAudioProcessor::makeTempCaptureFile(const juce::String& extension,
                                                                 juce::String* problem) const
{
    return tambrelo::makeTempCaptureFile(extension, problem);
}

void QuorvalentCadrilloAudioProcessor::handleAsyncUpdate()
{
    juce::String folderProblem;
    juce::File wav;
    std::int64_t frames = 0;
    double rate = 0.0;
    bool written = false;
    {
        // Once its audio is in the WAV, or can no longer get there, the buffer is let go (after
        // the lock, on every way out): REGENERATE reads the WAV.
        juce::AudioBuffer<float> released;
        // The capture stays put while it is written: a reset on another thread waits.
        const juce::SpinLock::ScopedLockType captureGuard(captureLock);
        const auto state = getCaptureState();
        if (state != CaptureState::analyzing)
        {
            // A reset or a state restore came first and wins. A buffer found armed or listening
            // is a new scan's; any other is the ended capture's, which a refused scan left.
            if (state != CaptureState::armed && state != CaptureState::listening)
                released = takeCaptureBufferLocked();
            return;
        }

        frames = static_cast<std::int32_t>(capturedSamples.load(std::memory_order_relaxed));
        if (frames < 1 || captureChannels < 1)
        {
            released = takeCaptureBufferLocked();
            moveCaptureState(CaptureState::analyzing, CaptureState::error);
            return;
        }

        // Claimed only now, when it will be written: every way out below removes it or keeps it.
        wav = makeTempCaptureFile(".wav", &folderProblem);
        rate = captureSampleRate.load(std::memory_order_relaxed);
        if (wav != juce::File())
            written = tambrelo::writeCaptureWav(wav, captureBuffer, captureChannels, frames, rate);
        released = takeCaptureBufferLocked();
    }

    if (folderProblem.isNotEmpty())
        tambrelo::writeLog(folderProblem);

    if (!written)
    {
        // The name was this capture's own: removing it leaves the last capture untouched.
        wav.deleteFile();
        moveCaptureState(CaptureState::analyzing, CaptureState::error);
        return;
    }

    tambrelo::writeLog(tambrelo::tempWavWrittenLine(rate, frames, wav.getSize()));

    // A state restore on a host thread cannot come between adopting the WAV and starting the job.
    const juce::ScopedLock jobGuard(jobThreadLock);
    juce::String jobStyle;
    DspControls jobControls;
    HostMusicalContext jobContext;
    int jobEngineMode = 0;
    {
        const juce::ScopedLock lock(stateLock);
        // A state restore or a new scan since the capture ended wins: the WAV is not adopted.
        if (!moveCaptureState(CaptureState::analyzing, CaptureState::generatingQueued))
        {
            wav.deleteFile();
            return;
        }

        const auto previous = lastCaptureWav;
        lastCaptureWav = wav;

        const auto bpm = hostBpm.load(std::memory_order_relaxed);
        const auto numerator = hostTimeSigNumerator.load(std::memory_order_relaxed);
        const auto denominator = hostTimeSigDenominator.load(std::memory_order_relaxed);
        captureContext.hasBpm = tambrelo::isUsableHostTempo(bpm);
        captureContext.bpm = bpm;
        captureContext.hasTimeSignature = tambrelo::isUsableHostMetre(numerator, denominator);
        captureContext.numerator = numerator;
        captureContext.denominator = denominator;
        jobContext = captureContext;
        jobStyle = selectedStyle;
        jobControls = controls;
        jobEngineMode = engineMode;

        tambrelo::deleteReplacedTempFile(previous, wav);
    }

    tambrelo::writeLog(tambrelo::analysisEngineSelectedLine(jobEngineMode));
    startLocalJob(wav, jobStyle, jobControls, jobContext, jobEngineMode, false);
}
