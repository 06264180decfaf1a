#include "tests/processor/capture/ProcessorHarness.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>
#include <thread>

namespace tambrelo::test
{
namespace
{

using A = ProcessorAccess;

juce::File makeFile(const juce::File& folder, const juce::String& name)
{
    auto file = folder.getChildFile(name);
    file.replaceWithText("x");
    return file;
}

// Moves a scan to listening with `samples` captured (loud blocks, no play head position).
void listenFor(ProcessorHarness& h, std::int64_t samples)
{
    h.startScan();
    h.runSamples(samples, 0.5f);
    ASSERT_EQ(h->getCaptureState(), CaptureState::listening);
    ASSERT_EQ(A::capturedSamples(*h), samples);
}

TEST(ScanControlTest, StartScanArmsWithAFullSizeBufferAndTheCallersSettings)
{
    ProcessorHarness h(48000.0);
    DspControls c;
    c.creativity = 12.5f; // stored as given: the setters clamp, a scan does not
    c.fillStyle = 3;
    h.startScan("", c);

    EXPECT_EQ(h->getCaptureState(), CaptureState::armed);
    EXPECT_EQ(A::statusText(*h), "Armed. Press Play in your DAW.");
    EXPECT_EQ(A::captureChannels(*h), 2);
    EXPECT_EQ(A::capacity(*h), 14'400'000);
    EXPECT_EQ(A::captureBuffer(*h).getNumChannels(), 2);
    EXPECT_EQ(A::captureBuffer(*h).getNumSamples(), 14'400'000);
    EXPECT_EQ(A::selectedStyle(*h), "edm");
    EXPECT_EQ(A::controls(*h).creativity, 12.5f);
    EXPECT_EQ(A::controls(*h).fillStyle, 3);

    h.startScan("House", {});
    EXPECT_EQ(A::selectedStyle(*h), "House");
}

TEST(ScanControlTest, CapacityIsRoundedUpToAWholeSample)
{
    ProcessorHarness h(44100.3);
    h.startScan();
    EXPECT_EQ(A::capacity(*h), static_cast<std::int64_t>(std::ceil(300.0 * 44100.3)));
}

TEST(ScanControlTest, StartScanTakesTempoAndMetreFromThePublishedReading)
{
    ProcessorHarness h;
    h.playHead.setPosition(false, 123.5, std::make_pair(7, 8));
    h.runBlock(64, 0.0f); // idle blocks publish the reading too
    h.startScan();
    EXPECT_EQ(A::hostBpm(*h), 123.5);
    EXPECT_EQ(A::hostNumerator(*h), 7);
    EXPECT_EQ(A::hostDenominator(*h), 8);

    // A reading without tempo or with a zero denominator leaves the stored values at 0.
    h.playHead.setPosition(false, std::nullopt, std::make_pair(4, 0));
    h.runBlock(64, 0.0f);
    h.startScan();
    EXPECT_EQ(A::hostBpm(*h), 0.0);
    EXPECT_EQ(A::hostNumerator(*h), 0);
    EXPECT_EQ(A::hostDenominator(*h), 0);

    // Nor does a tempo beyond any a host really sends or a MIDI file holds, or one that is not a
    // number.
    for (const double bpm : {1.0e12, 999.5, 3.5, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()})
    {
        h.playHead.setPosition(false, bpm, std::make_pair(4, 4));
        h.runBlock(64, 0.0f);
        h.startScan();
        EXPECT_EQ(A::hostBpm(*h), 0.0) << bpm;
    }
    h.playHead.setPosition(false, 999.0, std::make_pair(4, 4));
    h.runBlock(64, 0.0f);
    h.startScan();
    EXPECT_EQ(A::hostBpm(*h), 999.0);

    // Nor a metre no MIDI file can hold, in either part.
    for (const auto& metre : {std::make_pair(1, 1000000000), std::make_pair(256, 4),
                              std::make_pair(4, 257), std::make_pair(7, 5), std::make_pair(1, 7)})
    {
        h.playHead.setPosition(false, 120.0, metre);
        h.runBlock(64, 0.0f);
        h.startScan();
        EXPECT_EQ(A::hostNumerator(*h), 0) << metre.first << "/" << metre.second;
        EXPECT_EQ(A::hostDenominator(*h), 0) << metre.first << "/" << metre.second;
    }
    h.playHead.setPosition(false, 120.0, std::make_pair(255, 256));
    h.runBlock(64, 0.0f);
    h.startScan();
    EXPECT_EQ(A::hostNumerator(*h), 255);
    EXPECT_EQ(A::hostDenominator(*h), 256);
}

TEST(ScanControlTest, ScanDuringOfflineRenderIsRefusedAndTouchesNothing)
{
    ProcessorHarness h;
    const auto midi = makeFile(h.folders.tmp, "old.mid");
    A::setFiles(*h, {{}, midi, {}});
    A::storeState(*h, CaptureState::ready);

    h->setNonRealtime(true);
    h.startScan();

    EXPECT_EQ(h->getCaptureState(), CaptureState::error);
    EXPECT_EQ(A::statusText(*h), "Capture is disabled during offline export.");
    EXPECT_TRUE(midi.existsAsFile());
    EXPECT_EQ(A::files(*h).generatedMidi, midi);
    EXPECT_EQ(A::captureChannels(*h), 0);
}

TEST(ScanControlTest, ScanDeletesMidiAndDragCopyButKeepsTheLastCapture)
{
    ProcessorHarness h;
    const auto wav = makeFile(h.folders.tmp, "last.wav");
    const auto midi = makeFile(h.folders.tmp, "last.mid");
    const auto drag = makeFile(h.folders.tmp, "drag.mid");
    A::setFiles(*h, {wav, midi, drag});
    ArrangementReport report;
    report.arrangementLine = "INTRO";
    A::setLastReport(*h, report);

    h.startScan();

    EXPECT_TRUE(wav.existsAsFile());
    EXPECT_FALSE(midi.exists());
    EXPECT_FALSE(drag.exists());
    const auto files = A::files(*h);
    EXPECT_EQ(files.lastCaptureWav, wav);
    EXPECT_EQ(files.generatedMidi, juce::File());
    EXPECT_EQ(files.dragCopy, juce::File());
    EXPECT_TRUE(A::lastReport(*h).arrangementLine.isEmpty());
}

TEST(ScanControlTest, ResetDeletesTheLastCaptureOnlyWhenAsked)
{
    for (const bool deleteLast : {false, true})
    {
        ProcessorHarness h;
        const auto wav = makeFile(h.folders.tmp, "last.wav");
        const auto midi = makeFile(h.folders.tmp, "last.mid");
        // A folder under the drag copy's name is not deleted, but the field is emptied.
        const auto folderNotFile = h.folders.tmp.getChildFile("drag.mid");
        folderNotFile.createDirectory();
        A::setFiles(*h, {wav, midi, folderNotFile});
        A::storeState(*h, CaptureState::ready);

        h->resetCaptureState(deleteLast);

        SCOPED_TRACE(deleteLast);
        EXPECT_EQ(h->getCaptureState(), CaptureState::idle);
        EXPECT_EQ(A::statusText(*h), "Scan audio -> Generate MIDI.");
        EXPECT_FALSE(midi.exists());
        EXPECT_TRUE(folderNotFile.isDirectory());
        EXPECT_EQ(wav.existsAsFile(), !deleteLast);
        const auto files = A::files(*h);
        EXPECT_EQ(files.lastCaptureWav, deleteLast ? juce::File() : wav);
        EXPECT_EQ(files.generatedMidi, juce::File());
        EXPECT_EQ(files.dragCopy, juce::File());
    }
}

TEST(ScanControlTest, StoppingEarlyExplainsWhyAndKeepsTheLastCapture)
{
    struct Case
    {
        std::int64_t samples;
        CaptureState state;
        const char* text;
    };
    const Case cases[] = {
        {0, CaptureState::error, "No audio detected. Press Play in your DAW, then scan again."},
        {8820, CaptureState::error,
         "Capture was too short. Play a little longer, then scan again."},
        {11024, CaptureState::error,
         "Capture was too short. Play a little longer, then scan again."},
        {11025, CaptureState::analyzing, "Analyzing your track..."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.samples);
        ProcessorHarness h(44100.0, 441);
        const auto wav = makeFile(h.folders.tmp, "last.wav");
        A::setFiles(*h, {wav, {}, {}});
        h.startScan();
        if (c.samples > 0)
            h.runSamples(c.samples, 0.5f);

        h->stopCapture();

        EXPECT_EQ(h->getCaptureState(), c.state);
        EXPECT_EQ(A::statusText(*h), c.text);
        EXPECT_TRUE(wav.existsAsFile());
        if (c.state == CaptureState::error)
        {
            EXPECT_EQ(A::captureChannels(*h), 0);
        }
    }
}

TEST(ScanControlTest, StopOutsideACaptureDoesNothing)
{
    ProcessorHarness h;
    for (const auto state : {CaptureState::idle, CaptureState::analyzing, CaptureState::ready})
    {
        A::storeState(*h, state);
        h->stopCapture();
        EXPECT_EQ(h->getCaptureState(), state);
    }
}

TEST(ScanControlTest, CancelWhileArmedReturnsToIdle)
{
    ProcessorHarness h;
    h.startScan();
    h->cancelJobAndReset();
    EXPECT_EQ(h->getCaptureState(), CaptureState::idle);
    EXPECT_EQ(A::statusText(*h), "Scan audio -> Generate MIDI.");
    EXPECT_EQ(A::captureChannels(*h), 0);
    EXPECT_EQ(A::captureBuffer(*h).getNumSamples(), 0);
}

TEST(ScanControlTest, ConcurrentFinishesEndTheCaptureOnce)
{
    ProcessorHarness h(1000.0, 100);
    listenFor(h, 300);

    std::thread other([&] { h->finishCapture(); });
    h->finishCapture();
    other.join();
    h->finishCapture();

    EXPECT_EQ(h->getCaptureState(), CaptureState::analyzing);
    EXPECT_EQ(A::statusText(*h), "Analyzing your track...");
}

TEST(ScanControlTest, AFinishWithNothingToEndLeavesTheClaimForTheRealEnd)
{
    ProcessorHarness h(1000.0, 100);
    h->finishCapture(); // idle
    EXPECT_EQ(h->getCaptureState(), CaptureState::idle);
    EXPECT_EQ(A::finishRequested(*h), 0);

    h.startScan();
    h->finishCapture(); // armed: no audio has arrived yet
    EXPECT_EQ(h->getCaptureState(), CaptureState::armed);
    EXPECT_EQ(A::finishRequested(*h), 0);

    // The capture that follows still ends: by the user's stop, and by the audio thread's
    // full buffer on a second scan.
    h.runSamples(300, 0.5f);
    ASSERT_EQ(h->getCaptureState(), CaptureState::listening);
    h->stopCapture();
    EXPECT_EQ(h->getCaptureState(), CaptureState::analyzing);
    EXPECT_EQ(A::finishRequested(*h), 1);

    h.startScan();
    h->finishCapture();
    h.runSamples(A::capacity(*h), 0.5f);
    EXPECT_EQ(h->getCaptureState(), CaptureState::analyzing);
}

TEST(ScanControlTest, FinishIsIgnoredOnceTheCaptureWasReset)
{
    ProcessorHarness h(1000.0, 100);
    listenFor(h, 300);
    h->resetCaptureState(false);
    h->finishCapture();
    EXPECT_EQ(h->getCaptureState(), CaptureState::idle);
}

TEST(ScanControlTest, TimeoutEndsACaptureWhoseAudioStopped)
{
    struct Case
    {
        std::int64_t captured;
        std::int64_t lastAudioAgoMs; // < 0: never set
        CaptureState expected;
    };
    const Case cases[] = {
        {250, 1800, CaptureState::analyzing},
        {250, 1700, CaptureState::listening},
        {249, 5000, CaptureState::listening},
        {250, -1, CaptureState::listening},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.captured);
        SCOPED_TRACE(c.lastAudioAgoMs);
        ProcessorHarness h(1000.0, 1);
        listenFor(h, c.captured);
        A::setLastAudioWallClockMs(
            *h, c.lastAudioAgoMs < 0 ? 0 : juce::Time::currentTimeMillis() - c.lastAudioAgoMs);

        h->checkCaptureTimeout();

        EXPECT_EQ(h->getCaptureState(), c.expected);
    }
}

TEST(ScanControlTest, TimeoutOnlyActsWhileListening)
{
    ProcessorHarness h(1000.0, 100);
    h.startScan();
    A::setLastAudioWallClockMs(*h, 1);
    h->checkCaptureTimeout();
    EXPECT_EQ(h->getCaptureState(), CaptureState::armed);
}

TEST(ScanControlTest, StatusTextsFollowTheStateAndItsDetail)
{
    ProcessorHarness h;
    h->setCaptureState(CaptureState::generating, "ANALYZING AUDIO");
    EXPECT_EQ(A::statusText(*h), "ANALYZING AUDIO");
    h->setCaptureState(CaptureState::generatingQueued);
    EXPECT_EQ(A::statusText(*h), "Generating drums...");

    // Stored values outside the machine read as idle.
    A::storeRawState(*h, 42);
    EXPECT_EQ(h->getCaptureState(), CaptureState::idle);
    EXPECT_EQ(QuorvalentCadrilloAudioProcessor::getStatusTextForState(42), "");
}

constexpr const char* unusableRateText = "Capture needs a sample rate from 1 to 768 kHz.";

// An absurd rate, one that would ask for more samples than a buffer can hold, is refused before
// any buffer is asked for.
TEST(ScanControlTest, ScanAtARateBeyondAnyBufferIsRefusedCleanly)
{
    ProcessorHarness h(8'000'000.0);
    h.startScan();
    EXPECT_EQ(h->getCaptureState(), CaptureState::error);
    EXPECT_EQ(A::statusText(*h), unusableRateText);
    EXPECT_EQ(A::captureChannels(*h), 0);
    EXPECT_EQ(A::captureBuffer(*h).getNumChannels(), 0);

    // The audio thread finds nothing to capture into and leaves the state alone.
    h.runBlock(512, 0.5f);
    EXPECT_EQ(h->getCaptureState(), CaptureState::error);

    // At a sane rate the next scan works.
    h->prepareToPlay(48000.0, 512);
    h.startScan();
    EXPECT_EQ(h->getCaptureState(), CaptureState::armed);
}

// The analysis reads captures from 1 kHz to 768 kHz. prepareToPlay keeps any rate above 0 (and
// gives 44100 for 0, below, or no number); a scan at a kept rate outside the analysis's bounds
// is refused as one during an offline export is: state 7 with the reason, nothing else changed.
TEST(ScanControlTest, ScanIsRefusedAtARateTheAnalysisCannotRead)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    enum Outcome
    {
        arms,
        isRefused,
        gives44100 // and then arms as the 44100 row does (not repeated: each buffer is 100 MB)
    };
    struct Case
    {
        double given;
        Outcome outcome;
    };
    const Case cases[] = {
        {inf, isRefused},
        {-inf, gives44100},
        {std::numeric_limits<double>::quiet_NaN(), gives44100},
        {1.0e-300, isRefused},
        {0.0, gives44100},
        {999.0, isRefused}, // below the analysis's floor
        {1000.0, arms},     // at it
        {44100.0, arms},
        {48000.0, arms},
        {768001.0, isRefused}, // above its highest rate
        {5.0e6, isRefused},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.given);
        ProcessorHarness h(c.given);
        EXPECT_EQ(A::sampleRate(*h), c.outcome == gives44100 ? 44100.0 : c.given);
        if (c.outcome == gives44100)
            continue;
        const auto midi = makeFile(h.folders.tmp, "old.mid");
        A::setFiles(*h, {{}, midi, {}});
        A::storeState(*h, CaptureState::ready);

        h.startScan();
        if (c.outcome == arms)
        {
            EXPECT_EQ(h->getCaptureState(), CaptureState::armed);
            EXPECT_EQ(A::capacity(*h), static_cast<std::int64_t>(std::ceil(300.0 * c.given)));
            continue;
        }
        EXPECT_EQ(h->getCaptureState(), CaptureState::error);
        EXPECT_EQ(A::statusText(*h), unusableRateText);
        EXPECT_EQ(A::captureChannels(*h), 0);
        EXPECT_EQ(A::capacity(*h), 0);
        EXPECT_EQ(A::files(*h).generatedMidi, midi);
        EXPECT_TRUE(midi.existsAsFile());

        // Blocks at that rate capture nothing and change nothing.
        h.runSamples(4096, 0.5f);
        EXPECT_EQ(h->getCaptureState(), CaptureState::error);
        EXPECT_EQ(A::capturedSamples(*h), 0);
    }
}

// The rate and length of the one capture WAV in the processor's folder (0 and 0 without one).
std::pair<double, std::int64_t> theCaptureWav(ProcessorHarness& h)
{
    const auto wavs =
        h.folders.captureFolder().findChildFiles(juce::File::findFiles, false, "*.wav");
    if (wavs.size() != 1)
        return {0.0, 0};
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::FileInputStream(wavs[0]), true));
    if (reader == nullptr)
        return {0.0, 0};
    return {reader->sampleRate, reader->lengthInSamples};
}

// A capture holds one rate. A host that calls prepareToPlay at a new rate ends a capture worth
// keeping, with its WAV at the old rate, as the other end rules would; a scan with nothing worth
// keeping yet (armed, or under the 0.25 s minimum, which no end rule ends) is let go at once and
// armed again at the new rate by the message thread's relay, or refused there as a scan would
// be. A capture already ended keeps its rate.
TEST(ScanControlTest, ANewRateEndsTheCaptureOrStartsTheScanAgain)
{
    constexpr double rate = 2000.0; // small buffers, and half of it still a rate to scan at
    constexpr int block = 10;
    constexpr double inf = std::numeric_limits<double>::infinity();
    enum Outcome
    {
        keepsGoing,  // the same rate
        ends,        // its WAV at the old rate, with what it held
        startsAgain, // armed at the new rate, nothing captured
        isRefused    // the new rate cannot be captured at
    };
    struct Case
    {
        CaptureState before;
        std::int64_t captured;
        double newRate;
        Outcome outcome;
    };
    const Case cases[] = {
        {CaptureState::armed, 0, 2 * rate, startsAgain},
        {CaptureState::armed, 0, rate / 2, startsAgain},
        {CaptureState::armed, 0, rate, keepsGoing},
        {CaptureState::armed, 0, inf, isRefused},
        {CaptureState::listening, 100, 2 * rate, startsAgain},
        {CaptureState::listening, 100, inf, isRefused},
        {CaptureState::listening, 500, 2 * rate, ends}, // exactly the minimum
        {CaptureState::listening, 1000, rate, keepsGoing},
        {CaptureState::listening, 1000, 0.0, ends}, // 0 means 44100
        {CaptureState::listening, 1000, inf, ends},
        {CaptureState::analyzing, 1000, 2 * rate, ends},
        {CaptureState::analyzing, 1000, inf, ends},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.before) << " with " << c.captured
                                        << " samples, then " << c.newRate << " Hz");
        ProcessorHarness h(rate, block);
        h.startScan();
        h.runSamples(c.captured, 0.5f);
        if (c.before == CaptureState::analyzing)
            h->stopCapture(); // the WAV is written when the update comes
        ASSERT_EQ(h->getCaptureState(), c.before);

        h->prepareToPlay(c.newRate, block);
        const double newRate = c.newRate > 0.0 ? c.newRate : 44100.0;
        if (c.outcome == startsAgain || c.outcome == isRefused)
        {
            // Nothing of it is held, and the audio thread captures nothing meanwhile.
            EXPECT_EQ(h->getCaptureState(), CaptureState::idle);
            EXPECT_EQ(A::captureBuffer(*h).getNumSamples(), 0);
            h.runSamples(100, 0.5f);
            A::relayTick(*h);
        }
        switch (c.outcome)
        {
        case keepsGoing:
            EXPECT_EQ(h->getCaptureState(), c.before);
            EXPECT_EQ(A::capturedSamples(*h), c.captured);
            EXPECT_EQ(A::capacity(*h), static_cast<std::int64_t>(300 * rate));
            continue;
        case isRefused:
            EXPECT_EQ(h->getCaptureState(), CaptureState::error);
            EXPECT_EQ(A::statusText(*h), unusableRateText);
            EXPECT_EQ(A::captureChannels(*h), 0);
            EXPECT_EQ(A::captureBuffer(*h).getNumSamples(), 0);
            h.runSamples(500, 0.5f);
            EXPECT_EQ(h->getCaptureState(), CaptureState::error);

            // Back at a usable rate the next scan arms.
            h->prepareToPlay(2 * rate, block);
            h.startScan();
            EXPECT_EQ(h->getCaptureState(), CaptureState::armed);
            continue;
        case startsAgain:
            EXPECT_EQ(h->getCaptureState(), CaptureState::armed);
            EXPECT_EQ(A::capturedSamples(*h), 0);
            EXPECT_EQ(A::capacity(*h), static_cast<std::int64_t>(300 * newRate));
            EXPECT_EQ(A::captureBuffer(*h).getNumSamples(), static_cast<int>(300 * newRate));
            EXPECT_EQ(h->getSpectrogramSnapshot().columns, 0);
            // Then a capture at the new rate alone.
            h.runSamples(1000, 0.5f);
            h->stopCapture();
            h->handleAsyncUpdate();
            h->joinJobThread();
            EXPECT_EQ(theCaptureWav(h), std::make_pair(newRate, std::int64_t{1000}));
            continue;
        case ends:
            EXPECT_EQ(h->getCaptureState(), CaptureState::analyzing);
            // Blocks at the new rate stay out of it.
            h.runSamples(500, 0.5f);
            h->handleAsyncUpdate();
            h->joinJobThread();
            EXPECT_EQ(h->getCaptureState(), CaptureState::ready);
            EXPECT_EQ(theCaptureWav(h), std::make_pair(rate, c.captured));
            // The time shown is that of the capture, at its own rate.
            EXPECT_DOUBLE_EQ(h->getUiSnapshot().capturedSeconds, c.captured / rate);
            continue;
        }
    }
}

} // namespace
} // namespace tambrelo::test
