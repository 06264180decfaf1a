/*
 * Drives the plug-in processor block by block through ProcessorHarness and reads its private state
 * through A. It checks the audio callback's input meter, the play-head reading it publishes, the
 * scan that goes from armed to listening to analyzing, what lands in the capture buffer and
 * spectrogram, and that audio leaves unchanged. After startScan the scan arms, then listens from
 * the first block with signal while the transport allows it. Silence, a stopped transport or a
 * full buffer then ends the capture. Most tests run at 1000 Hz so that sample counts equal
 * milliseconds.
 */
#include "tests/processor/capture/ProcessorHarness.h"

#include <cmath>

namespace tambrelo::test
{
namespace
{

using A = ProcessorAccess;

// Sets main and sidechain inputs with one output matching the main bus; a refused layout fails the
// test, though this void helper's ASSERT returns only from here.
void setLayout(QuorvalentCadrilloAudioProcessor& p, const juce::AudioChannelSet& main,
               const juce::AudioChannelSet& sidechain)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(main);
    layout.inputBuses.add(sidechain);
    layout.outputBuses.add(main);
    ASSERT_TRUE(p.setBusesLayout(layout));
}

TEST(AudioCaptureTest, MeterShowsThePeakAtOnceAndFallsByEEvery150Ms)
{
    // At 44100 Hz a 441-sample block is 10 ms.
    ProcessorHarness h(44100.0, 441);
    h.runBlock(441, -1.0f);
    // The peak is taken as an absolute value, so -1 reads 1; after 0.15 s of silence the level is
    // 1 / e.
    EXPECT_FLOAT_EQ(A::inputLevel(*h), 1.0f);

    h.runSamples(6615, 0.0f); // 0.15 s in 15 blocks
    EXPECT_NEAR(A::inputLevel(*h), std::exp(-1.0f), 1.0e-4f);

    // A quieter block does not pull the level below its decayed value; a louder one lifts it.
    h.runBlock(441, 0.1f);
    // The 0.1 block lies below the decayed level of about 0.37, so the level only decays one more
    // block, by exp(-0.01 / 0.15).
    EXPECT_NEAR(A::inputLevel(*h), std::exp(-1.0f) * std::exp(-0.01f / 0.15f), 1.0e-4f);
    h.runBlock(441, 2.0f);
    EXPECT_FLOAT_EQ(A::inputLevel(*h), 1.0f); // clamped

    // Releasing resources zeroes the meter.
    h->releaseResources();
    EXPECT_EQ(A::inputLevel(*h), 0.0f);
}

TEST(AudioCaptureTest, OfflineBlocksMoveNeitherMeterNorCapture)
{
    ProcessorHarness h(1000.0, 100);
    h.startScan();
    // In a non-realtime block the meter, the callback time, the scan state and the play-head
    // reading all stay as they were, even with a signal of 0.5.
    h->setNonRealtime(true);
    const auto callbackMs = A::lastAudioCallbackMs(*h);
    h.runBlock(100, 0.5f);
    EXPECT_EQ(A::inputLevel(*h), 0.0f);
    EXPECT_EQ(A::lastAudioCallbackMs(*h), callbackMs);
    EXPECT_EQ(h->getCaptureState(), CaptureState::armed);
    EXPECT_FALSE(h->readPlayHead().valid);
}

TEST(AudioCaptureTest, EveryRealtimeBlockPublishesThePlayHead)
{
    ProcessorHarness h;
    h.runBlock(64, 0.0f);
    EXPECT_FALSE(h->readPlayHead().valid); // a play head without a position

    // Here the play head reports playing, a tempo and a 3/4 metre; with only the playing flag,
    // below, the reading is valid but has neither tempo nor metre.
    h.playHead.setPosition(true, 97.0, std::make_pair(3, 4));
    h.runBlock(64, 0.0f);
    auto reading = h->readPlayHead();
    EXPECT_TRUE(reading.valid);
    EXPECT_TRUE(reading.isPlaying);
    EXPECT_TRUE(reading.hasBpm);
    EXPECT_EQ(reading.bpm, 97.0);
    EXPECT_TRUE(reading.hasTimeSignature);
    EXPECT_EQ(reading.numerator, 3);
    EXPECT_EQ(reading.denominator, 4);

    h.playHead.setPosition(false);
    h.runBlock(64, 0.0f);
    reading = h->readPlayHead();
    EXPECT_TRUE(reading.valid);
    EXPECT_FALSE(reading.isPlaying);
    EXPECT_FALSE(reading.hasBpm);
    EXPECT_FALSE(reading.hasTimeSignature);

    // Without a play head the reading turns invalid again.
    h->setPlayHead(nullptr);
    h.runBlock(64, 0.0f);
    EXPECT_FALSE(h->readPlayHead().valid);
}

TEST(AudioCaptureTest, ArmedScanListensAtTheFirstBlockWithSignal)
{
    ProcessorHarness h(1000.0, 100);
    h->setPlayHead(nullptr);
    h.startScan();

    // The threshold lies between 0.0005 and 0.0006, so the quieter block leaves the scan armed
    // with no samples, no silence counted and no spectrum.
    h.runBlock(100, 0.0005f); // not above the threshold
    EXPECT_EQ(h->getCaptureState(), CaptureState::armed);
    EXPECT_EQ(A::capturedSamples(*h), 0);
    EXPECT_EQ(A::silentSamples(*h), 0);
    EXPECT_EQ(h->getSpectrogramSnapshot().columns, 0);

    h.runBlock(100, 0.0006f);
    EXPECT_EQ(h->getCaptureState(), CaptureState::listening);
    EXPECT_EQ(A::statusText(*h), "Listening...");
    EXPECT_EQ(A::capturedSamples(*h), 100); // the first captured block is this one
    // Channel 1 holds the block's last sample, so the whole starting block was kept.
    EXPECT_EQ(A::captureBuffer(*h).getSample(1, 99), 0.0006f);
}

TEST(AudioCaptureTest, StoppedTransportKeepsTheScanArmed)
{
    ProcessorHarness h(1000.0, 100);
    // A stopped transport keeps the scan armed despite signal; once it plays, capture starts and
    // the host's tempo and metre are recorded.
    h.playHead.setPosition(false, 120.0, std::make_pair(4, 4));
    h.startScan();
    h.runBlock(100, 0.5f);
    EXPECT_EQ(h->getCaptureState(), CaptureState::armed);
    EXPECT_EQ(A::capturedSamples(*h), 0);
    EXPECT_FALSE(A::hostPlayed(*h));

    h.playHead.setPosition(true, 121.0, std::make_pair(6, 8));
    h.runBlock(100, 0.5f);
    EXPECT_EQ(h->getCaptureState(), CaptureState::listening);
    EXPECT_EQ(A::capturedSamples(*h), 100);
    EXPECT_TRUE(A::hostPlayed(*h));
    EXPECT_EQ(A::hostBpm(*h), 121.0);
    EXPECT_EQ(A::hostNumerator(*h), 6);
    EXPECT_EQ(A::hostDenominator(*h), 8);

    // A tempo no host sends keeps the last one that was real, and so does a metre no MIDI file
    // can hold.
    for (const double bpm : {1.0e12, 3.0})
    {
        // Tempos of 1e12 and 3 are both refused, so the recorded tempo stays 121.
        h.playHead.setPosition(true, bpm, std::make_pair(6, 8));
        h.runBlock(100, 0.5f);
        EXPECT_EQ(A::hostBpm(*h), 121.0) << bpm;
    }
    for (const auto& metre : {std::make_pair(1, 1000000000), std::make_pair(256, 4),
                              std::make_pair(4, 257), std::make_pair(7, 5), std::make_pair(1, 7)})
    {
        // The refused metres have a numerator above 255 or a denominator that is not a power of
        // two or exceeds 256; 255/256 is accepted.
        h.playHead.setPosition(true, 121.0, metre);
        h.runBlock(100, 0.5f);
        EXPECT_EQ(A::hostNumerator(*h), 6) << metre.first << "/" << metre.second;
        EXPECT_EQ(A::hostDenominator(*h), 8) << metre.first << "/" << metre.second;
    }
    h.playHead.setPosition(true, 121.0, std::make_pair(255, 256));
    h.runBlock(100, 0.5f);
    EXPECT_EQ(A::hostNumerator(*h), 255);
    EXPECT_EQ(A::hostDenominator(*h), 256);
}

TEST(AudioCaptureTest, ACancelMadeWhileArmedKeepsItsStateAndMessage)
{
    ProcessorHarness h(1000.0, 100);
    h.startScan();
    // The error is set between arming and the block, as a cancel would be; the block must neither
    // re-arm, nor overwrite the message, nor capture.
    h->setCaptureState(CaptureState::error, "Cancelled");
    h.runBlock(100, 0.5f);
    EXPECT_EQ(h->getCaptureState(), CaptureState::error);
    EXPECT_EQ(A::statusText(*h), "Cancelled");
    EXPECT_EQ(A::capturedSamples(*h), 0);
}

TEST(AudioCaptureTest, BlockThatFindsTheCaptureLockedIsSkipped)
{
    ProcessorHarness h(1000.0, 100);
    h.startScan();
    {
        // With the capture lock held, the callback skips capture for that block and the block is
        // lost: the next block brings the count only to 100.
        const juce::SpinLock::ScopedLockType held(A::captureLock(*h));
        h.runBlock(100, 0.5f);
    }
    EXPECT_EQ(h->getCaptureState(), CaptureState::armed);
    EXPECT_EQ(A::capturedSamples(*h), 0);
    EXPECT_FLOAT_EQ(A::inputLevel(*h), 0.5f); // the meter still runs

    h.runBlock(100, 0.5f);
    EXPECT_EQ(A::capturedSamples(*h), 100);
}

TEST(AudioCaptureTest, MonoInputFillsBothCaptureChannels)
{
    ProcessorHarness h(1000.0, 4);
    setLayout(*h, juce::AudioChannelSet::mono(), juce::AudioChannelSet::disabled());
    h.startScan();

    juce::AudioBuffer<float> buffer(1, 4);
    const float samples[] = {0.25f, -0.5f, 0.125f, 0.0f};
    // Mono main input with the sidechain disabled: each of the four samples must appear unchanged
    // in both capture channels.
    buffer.copyFrom(0, 0, samples, 4);
    h.runBuffer(buffer);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(A::captureBuffer(*h).getSample(c, i), samples[i]);
}

TEST(AudioCaptureTest, SidechainIsCapturedOnlyWhileItCarriesSignal)
{
    ProcessorHarness h(1000.0, 8);
    setLayout(*h, juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
    h.startScan();

    // Channels 0 and 1 are the main bus and 2 and 3 the sidechain, from the stereo-plus-stereo
    // layout.
    juce::AudioBuffer<float> buffer(4, 8);
    const auto run = [&](float mainValue, float sidechainValue)
    {
        buffer.clear();
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(c), mainValue, 8);
        buffer.setSample(3, 5, sidechainValue); // one sample of the sidechain's right channel
        h.runBuffer(buffer);
    };

    run(0.5f, 0.0f); // silent sidechain: the main input is captured and metered
    EXPECT_FLOAT_EQ(A::inputLevel(*h), 0.5f);
    EXPECT_EQ(A::captureBuffer(*h).getSample(0, 0), 0.5f);

    run(0.5f, 0.001f); // the sidechain has signal: it is the source of this block
    EXPECT_EQ(A::capturedSamples(*h), 16);
    // Capture sample 8, this block's first, is 0 on the left, and sample 13 = 8 + 5 holds the
    // sidechain's 0.001 on the right.
    EXPECT_EQ(A::captureBuffer(*h).getSample(0, 8), 0.0f);
    EXPECT_EQ(A::captureBuffer(*h).getSample(1, 13), 0.001f);
    EXPECT_LT(A::inputLevel(*h), 0.5f); // metered from the sidechain
}

// Exact sample counts of the end rules: minimum 0.25 s, silence 6 s, buffer 300 s.
struct RateCase
{
    double rate;
    int block;
    // Samples in the 0.25 s minimum: 250 at 1000 Hz, 11025 at 44100 Hz.
    std::int64_t minimum;
    // Samples in 6 s of silence: 6000 and 264600.
    std::int64_t silence;
};
// Single-sample blocks at 1000 Hz reach exact boundaries; 10 ms blocks run at 44100 Hz.
const RateCase rateCases[] = {{1000.0, 1, 250, 6000}, {44100.0, 441, 11025, 264600}};

TEST(AudioCaptureTest, SixSecondsOfSilenceEndTheCapture)
{
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE(c.rate);
        ProcessorHarness h(c.rate, c.block);
        h.startScan();
        h.runSamples(c.minimum, 0.5f);
        // One silent sample short of six seconds keeps listening; the next sample ends the
        // capture.
        h.runSamples(c.silence - 1, 0.0f);
        EXPECT_EQ(h->getCaptureState(), CaptureState::listening);
        EXPECT_EQ(A::silentSamples(*h), c.silence - 1);
        h.runBlock(1, 0.0f);
        EXPECT_EQ(h->getCaptureState(), CaptureState::analyzing);
        EXPECT_EQ(A::capturedSamples(*h), c.minimum + c.silence); // silence is captured too

        // Later blocks see the ended capture and change nothing.
        h.runBlock(100, 0.5f);
        EXPECT_EQ(A::capturedSamples(*h), c.minimum + c.silence);
    }
}

TEST(AudioCaptureTest, SilenceBeforeTheMinimumDoesNotEndTheCapture)
{
    ProcessorHarness h(1000.0, 1);
    h.startScan();
    h.runSamples(1, 0.5f);
    h.runSamples(6000, 0.0f); // 6001 captured, 6000 silent: ended, the minimum is met
    EXPECT_EQ(h->getCaptureState(), CaptureState::analyzing);

    // Here only 249 samples, below the 250 minimum, are captured before the signal returns, so the
    // capture must still be listening.
    ProcessorHarness early(1000.0, 1);
    early.startScan();
    early.runSamples(1, 0.5f);
    early.runSamples(248, 0.0f); // 249 captured
    early.runBlock(1, 0.5f);     // signal resets the silence run
    EXPECT_EQ(A::silentSamples(*early), 0);
    EXPECT_EQ(early->getCaptureState(), CaptureState::listening);
}

TEST(AudioCaptureTest, TransportStopAfterPlayingEndsTheCaptureOnceTheMinimumIsMet)
{
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE(c.rate);
        ProcessorHarness h(c.rate, c.block);
        // Capture starts while the transport plays, and the stop comes with minimum - 2 captured;
        // it ends the capture only on the block that brings the count to the minimum.
        h.playHead.setPosition(true);
        h.startScan();
        h.runSamples(c.minimum - 2, 0.5f);
        h.playHead.setPosition(false);
        h.runBlock(1, 0.5f); // minimum - 1 captured
        EXPECT_EQ(h->getCaptureState(), CaptureState::listening);
        h.runBlock(1, 0.5f);
        EXPECT_EQ(h->getCaptureState(), CaptureState::analyzing);
        EXPECT_EQ(A::capturedSamples(*h), c.minimum);
    }
}

TEST(AudioCaptureTest, TransportStopWithoutPlayingDoesNotEndTheCapture)
{
    ProcessorHarness h(1000.0, 100);
    h->setPlayHead(nullptr); // arms without a transport
    h.startScan();
    // The host never reported playing during this capture, so the later stopped transport is not
    // an end.
    h.runSamples(300, 0.5f);
    h->setPlayHead(&h.playHead);
    h.playHead.setPosition(false);
    h.runSamples(300, 0.5f);
    EXPECT_EQ(h->getCaptureState(), CaptureState::listening);
    EXPECT_EQ(A::capturedSamples(*h), 600);
}

TEST(AudioCaptureTest, FullBufferEndsTheCaptureAndDropsTheRest)
{
    ProcessorHarness h(1000.0, 1000);
    h.startScan();
    // 299500 of the 300000-sample buffer are filled; the 800-sample block fits only 500, which
    // ends the capture and drops the other 300.
    h.runSamples(299'500, 0.5f);
    EXPECT_EQ(h->getCaptureState(), CaptureState::listening);
    h.runBlock(800, 0.25f);
    EXPECT_EQ(h->getCaptureState(), CaptureState::analyzing);
    EXPECT_EQ(A::capturedSamples(*h), 300'000);
    // The last slot holds the new block's 0.25 and slot 299499 the earlier 0.5.
    EXPECT_EQ(A::captureBuffer(*h).getSample(0, 299'999), 0.25f);
    EXPECT_EQ(A::captureBuffer(*h).getSample(1, 299'499), 0.5f);
}

TEST(AudioCaptureTest, SpectrumColumnsComeOnlyFromListeningBlocks)
{
    ProcessorHarness h(44100.0, 4096);
    h.runBlock(4096, 0.5f); // idle
    h.startScan();
    h.runBlock(4096, 0.0f); // armed, no signal
    EXPECT_EQ(h->getSpectrogramSnapshot().columns, 0);

    // The first listening block of 4096 gives two columns, one per 2048 samples: after 4096 + 1000
    // + 1048 = 6144 samples there are three.
    h.runBlock(4096, 0.5f); // starts listening: two columns
    EXPECT_EQ(h->getSpectrogramSnapshot().columns, 2);
    h.runBlock(1000, 0.5f);
    EXPECT_EQ(h->getSpectrogramSnapshot().columns, 2);
    h.runBlock(1048, 0.5f);
    const auto snapshot = h->getSpectrogramSnapshot();
    EXPECT_EQ(snapshot.columns, 3);
    EXPECT_EQ(snapshot.bins, 72);
    EXPECT_EQ(snapshot.values.size(), 3u * 72u);

    // The reset clears the columns but keeps the 72-bin size.
    h->resetCaptureState(false);
    const auto cleared = h->getSpectrogramSnapshot();
    EXPECT_EQ(cleared.columns, 0);
    EXPECT_EQ(cleared.bins, 72);

    // Nothing gathered before the reset carries into the next scan.
    h.startScan();
    // 1048 samples alone fall short of the 2048 a column needs.
    h.runBlock(1048, 0.5f);
    EXPECT_EQ(h->getSpectrogramSnapshot().columns, 0);
}

TEST(AudioCaptureTest, AudioPassesThroughUntouched)
{
    ProcessorHarness h(44100.0, 256);
    setLayout(*h, juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
    h.startScan();
    // Seed 7 makes the random blocks repeatable; all four channels, sidechain included, are
    // compared byte for byte with a copy taken before each of 50 blocks while capturing.
    juce::Random random(7);
    juce::AudioBuffer<float> buffer(4, 256);
    for (int block = 0; block < 50; ++block)
    {
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample(c, i, random.nextFloat() * 2.0f - 1.0f);
        juce::AudioBuffer<float> copy(buffer);
        h.runBuffer(buffer);
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(
                std::memcmp(buffer.getReadPointer(c), copy.getReadPointer(c), 256 * sizeof(float)),
                0);
    }
}

} // namespace
} // namespace tambrelo::test
