#include "tests/processor/capture/ProcessorHarness.h"

#include "processor/files/TempFiles.h"
#include "processor/log/LogFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <thread>
#include <vector>

namespace tambrelo::test
{
namespace
{

using A = ProcessorAccess;

// Blocks whose left and right channels hold the given values.
void runStereo(ProcessorHarness& h, std::int64_t total, float left, float right)
{
    juce::AudioBuffer<float> buffer(2, h.blockSize);
    while (total > 0)
    {
        const int n = static_cast<int>(std::min<std::int64_t>(total, h.blockSize));
        buffer.setSize(2, n, false, false, true);
        juce::FloatVectorOperations::fill(buffer.getWritePointer(0), left, n);
        juce::FloatVectorOperations::fill(buffer.getWritePointer(1), right, n);
        h.runBuffer(buffer);
        total -= n;
    }
}

juce::StringArray logLines()
{
    return juce::StringArray::fromLines(getLogFile().loadFileAsString().trimEnd());
}

juce::Array<juce::File> captureWavs(const ProcessorHarness& h)
{
    return h.folders.captureFolder().findChildFiles(juce::File::findFiles, false, "*.wav");
}

// Ends a capture by the user's stop and waits for the hand-off.
void stopAndHandOff(ProcessorHarness& h)
{
    h->stopCapture();
    ASSERT_EQ(h->getCaptureState(), CaptureState::analyzing);
    ASSERT_TRUE(pumpUntil([&] { return h->getCaptureState() != CaptureState::analyzing; }));
}

// Waits, if needed, for the start of a second, so that names made now stay the same for a
// while.
void waitForFreshSecond(int withinMs = 300)
{
    while (juce::Time::getCurrentTime().getMilliseconds() > withinMs)
        juce::Thread::sleep(5);
}

TEST(CaptureHandOffTest, TenSecondsAt44100WriteAMono16BitWavAndQueueTheJob)
{
    ProcessorHarness h(44100.0, 441);
    h.playHead.setPosition(true, 126.0, std::make_pair(3, 4));
    h.startScan();
    runStereo(h, 441'000, 0.5f, 0.5f);
    stopAndHandOff(h);

    // The hand-off queued the job on the WAV; it has run to its end once joined.
    EXPECT_NE(h->getCaptureState(), CaptureState::error);
    h->joinJobThread();
    EXPECT_EQ(h->getCaptureState(), CaptureState::ready);

    const auto wavs = captureWavs(h);
    ASSERT_EQ(wavs.size(), 1);
    const auto wav = wavs[0];
    EXPECT_EQ(A::files(*h).lastCaptureWav, wav);
    EXPECT_TRUE(wav.getFileName().startsWith("quorvalent_capture_"));

    // The header as any reader sees it, and the samples at half scale.
    juce::MemoryBlock bytes;
    ASSERT_TRUE(wav.loadFileAsData(bytes));
    const auto* raw = static_cast<const char*>(bytes.getData());
    EXPECT_EQ(juce::String(raw, 4), "RIFF");
    EXPECT_EQ(juce::String(raw + 8, 4), "WAVE");
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::FileInputStream(wav), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->numChannels, 1u);
    EXPECT_EQ(reader->bitsPerSample, 16u);
    EXPECT_EQ(reader->sampleRate, 44100.0);
    EXPECT_EQ(reader->lengthInSamples, 441'000);
    EXPECT_FALSE(reader->usesFloatingPointData);
    juce::AudioBuffer<float> samples(1, 441'000);
    ASSERT_TRUE(reader->read(&samples, 0, 441'000, 0, true, false));
    EXPECT_NEAR(samples.getSample(0, 0), 0.5f, 1.0f / 32768.0f);
    EXPECT_NEAR(samples.getSample(0, 440'999), 0.5f, 1.0f / 32768.0f);

    const auto context = A::captureContext(*h);
    EXPECT_TRUE(context.hasBpm);
    EXPECT_EQ(context.bpm, 126.0);
    EXPECT_TRUE(context.hasTimeSignature);
    EXPECT_EQ(context.numerator, 3);
    EXPECT_EQ(context.denominator, 4);

    const auto lines = logLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[2].contains(" | Local generation job queued: wav=" + wav.getFileName()));
    EXPECT_TRUE(lines[0].endsWith(" | Temp WAV written: mono, 16-bit, sampleRate=44100, "
                                  "seconds=10.0, bytes=" +
                                  juce::String(wav.getSize())));
    EXPECT_TRUE(lines[1].endsWith(" | Local audio analysis engine selected. API engine disabled "
                                  "for this build. Engine=Preview."));
}

TEST(CaptureHandOffTest, OppositeChannelsCancelOut)
{
    ProcessorHarness h(1000.0, 100);
    A::setEngineMode(*h, 0);
    h->setPlayHead(nullptr);
    h.startScan();
    runStereo(h, 400, 0.5f, -0.5f);
    stopAndHandOff(h);
    h->joinJobThread();

    ASSERT_EQ(h->getCaptureState(), CaptureState::ready);
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::FileInputStream(A::files(*h).lastCaptureWav), true));
    ASSERT_NE(reader, nullptr);
    juce::AudioBuffer<float> samples(1, 400);
    ASSERT_TRUE(reader->read(&samples, 0, 400, 0, true, false));
    EXPECT_EQ(samples.getMagnitude(0, 400), 0.0f);

    // No tempo or metre reported: the context says so.
    const auto context = A::captureContext(*h);
    EXPECT_FALSE(context.hasBpm);
    EXPECT_FALSE(context.hasTimeSignature);
    EXPECT_TRUE(logLines()[1].endsWith("Engine=Stable."));
}

TEST(CaptureHandOffTest, CaptureEndedOnTheAudioThreadIsHandedOffOnce)
{
    ProcessorHarness h(1000.0, 100);
    h.startScan();
    h.runSamples(300, 0.5f);
    h.runSamples(6000, 0.0f); // six seconds of silence end it in processBlock
    ASSERT_EQ(h->getCaptureState(), CaptureState::analyzing);
    h->finishCapture(); // the editor's timer racing the audio thread changes nothing

    ASSERT_TRUE(pumpUntil([&] { return h->getCaptureState() != CaptureState::analyzing; }));
    pumpMessages(50);
    h->joinJobThread();
    EXPECT_EQ(h->getCaptureState(), CaptureState::ready);
    EXPECT_EQ(captureWavs(h).size(), 1);
    EXPECT_EQ(logLines().joinIntoString("\n").indexOf("Temp WAV written"),
              logLines().joinIntoString("\n").lastIndexOf("Temp WAV written"));
}

TEST(CaptureHandOffTest, NewerCaptureReplacesThePreviousWav)
{
    ProcessorHarness h(1000.0, 100);
    const auto previous = h.folders.captureFolder().getChildFile("quorvalent_capture_old.wav");
    previous.create();
    A::setFiles(*h, {previous, {}, {}});

    h.startScan();
    h.runSamples(300, 0.5f);
    stopAndHandOff(h);

    EXPECT_FALSE(previous.exists());
    EXPECT_EQ(captureWavs(h).size(), 1);
    EXPECT_EQ(A::files(*h).lastCaptureWav, captureWavs(h)[0]);
}

// Two captures in one second: the second claims a name of its own and replaces the first.
TEST(CaptureHandOffTest, SameSecondCaptureKeepsTheNewFile)
{
    ProcessorHarness h(1000.0, 100);
    waitForFreshSecond();
    for (int i = 0; i < 2; ++i)
    {
        h.startScan();
        h.runSamples(300, 0.5f);
        stopAndHandOff(h);
    }
    h->joinJobThread();
    ASSERT_EQ(h->getCaptureState(), CaptureState::ready);
    const auto wavs = captureWavs(h);
    ASSERT_EQ(wavs.size(), 1);
    EXPECT_EQ(A::files(*h).lastCaptureWav, wavs[0]);
    EXPECT_EQ(A::files(*h).generatedMidi.getFileNameWithoutExtension(),
              wavs[0].getFileNameWithoutExtension());
}

// A second instance in the same folders as a harness's (another track of the same project),
// prepared alike and fed blocks at one level.
struct SecondInstance
{
    explicit SecondInstance(const ProcessorHarness& h)
    {
        processor.setPlayHead(&playHead);
        processor.prepareToPlay(A::sampleRate(*h.processor), h.blockSize);
        processor.setRateAndBufferSizeDetails(A::sampleRate(*h.processor), h.blockSize);
        blockSize = h.blockSize;
    }
    ~SecondInstance() { processor.setPlayHead(nullptr); }

    void runSamples(std::int64_t total, float value)
    {
        juce::AudioBuffer<float> buffer(processor.getTotalNumInputChannels(), blockSize);
        juce::MidiBuffer midi;
        for (; total > 0; total -= blockSize)
        {
            buffer.clear();
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill(buffer.getWritePointer(c), value, blockSize);
            processor.processBlock(buffer, midi);
        }
    }

    TestPlayHead playHead;
    QuorvalentCadrilloAudioProcessor processor;
    int blockSize = 0;
};

float firstSampleOf(const juce::File& wav)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::FileInputStream(wav), true));
    juce::AudioBuffer<float> samples(1, 1);
    if (reader == nullptr || !reader->read(&samples, 0, 1, 0, true, false))
        return -1.0f;
    return samples.getSample(0, 0);
}

// Two tracks of one project stopped by one transport stop: each capture gets a WAV and a MIDI
// file of its own, and a later capture replaces only its own instance's files.
TEST(CaptureHandOffTest, TwoInstancesEndingInOneSecondKeepTheirOwnFiles)
{
    ProcessorHarness h(1000.0, 100);
    SecondInstance other(h);
    h.startScan();
    other.processor.startScan("edm", {});
    h.runSamples(300, 0.25f);
    other.runSamples(300, 0.5f);

    waitForFreshSecond(800); // both hand-offs take a few milliseconds
    h->stopCapture();
    other.processor.stopCapture();
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            return h->getCaptureState() != CaptureState::analyzing &&
                   other.processor.getCaptureState() != CaptureState::analyzing;
        }));
    h->joinJobThread();
    other.processor.joinJobThread();
    ASSERT_EQ(h->getCaptureState(), CaptureState::ready);
    ASSERT_EQ(other.processor.getCaptureState(), CaptureState::ready);

    const auto mine = A::files(*h);
    const auto theirs = A::files(other.processor);
    EXPECT_EQ(theirs.lastCaptureWav.getFileNameWithoutExtension(),
              mine.lastCaptureWav.getFileNameWithoutExtension() + "_2");
    EXPECT_NEAR(firstSampleOf(mine.lastCaptureWav), 0.25f, 1.0f / 32768.0f);
    EXPECT_NEAR(firstSampleOf(theirs.lastCaptureWav), 0.5f, 1.0f / 32768.0f);
    for (const auto& files : {mine, theirs})
        EXPECT_EQ(files.generatedMidi.getFileNameWithoutExtension(),
                  files.lastCaptureWav.getFileNameWithoutExtension());
    EXPECT_NE(mine.generatedMidi, theirs.generatedMidi);

    // The other instance scans again, in that second or the next: only its own files go.
    other.processor.startScan("edm", {});
    other.runSamples(300, 0.5f);
    other.processor.stopCapture();
    ASSERT_TRUE(
        pumpUntil([&] { return other.processor.getCaptureState() != CaptureState::analyzing; }));
    other.processor.joinJobThread();
    ASSERT_EQ(other.processor.getCaptureState(), CaptureState::ready);
    EXPECT_FALSE(theirs.lastCaptureWav.exists());
    EXPECT_TRUE(mine.lastCaptureWav.existsAsFile());
    EXPECT_TRUE(mine.generatedMidi.existsAsFile());
    EXPECT_NEAR(firstSampleOf(mine.lastCaptureWav), 0.25f, 1.0f / 32768.0f);
    EXPECT_EQ(captureWavs(h).size(), 2);
}

// The audio thread claims the end; the relay's 10 ms tick can come at any moment beside it,
// before or after, and so can the update it triggers. Whatever the order, a capture that reached
// analyzing is handed to the job.
TEST(CaptureHandOffTest, AnEndIsHandedOverWhateverTheOrderOfClaimAndRelay)
{
    enum Step
    {
        claim,    // the audio thread claims the end: listening to analyzing
        tick,     // one tick of the relay
        messages, // 50 ms of the message loop: updates, and the relay's own ticks
    };
    // A tick that came just before the claim once took the end's hint, triggered an update that
    // found the capture still listening, and stopped the relay at its next look.
    const std::vector<std::vector<Step>> orders = {
        {tick, messages, claim},
        {claim, tick, messages},
        {claim, messages},
        {tick, claim, tick, messages},
    };
    for (const auto& order : orders)
    {
        SCOPED_TRACE(::testing::PrintToString(order));
        ProcessorHarness h(1000.0, 100);
        h.startScan();
        h.runSamples(300, 0.5f);
        ASSERT_EQ(h->getCaptureState(), CaptureState::listening);

        for (const auto step : order)
        {
            if (step == claim)
                ASSERT_TRUE(A::claimCaptureEnd(*h));
            else if (step == tick)
                A::relayTick(*h);
            else
                pumpMessages(50);
        }
        EXPECT_TRUE(
            pumpUntil([&] { return h->getCaptureState() != CaptureState::analyzing; }, 3000));
        h->joinJobThread();
        EXPECT_EQ(h->getCaptureState(), CaptureState::ready);
        EXPECT_EQ(captureWavs(h).size(), 1);
    }
}

TEST(CaptureHandOffTest, UpdateAfterANewScanWritesNothing)
{
    ProcessorHarness h(1000.0, 100);
    h.startScan();
    h.runSamples(300, 0.5f);
    h->finishCapture();
    h.startScan(); // before the update is delivered
    pumpMessages(50);
    h->handleAsyncUpdate();

    EXPECT_EQ(h->getCaptureState(), CaptureState::armed);
    EXPECT_TRUE(captureWavs(h).isEmpty());
    EXPECT_FALSE(getLogFile().exists());
}

TEST(CaptureHandOffTest, DestroyingRightAfterTheEndWritesNoWav)
{
    ProcessorHarness h(1000.0, 100);
    h.startScan();
    h.runSamples(300, 0.5f);
    h->stopCapture();
    ASSERT_EQ(h->getCaptureState(), CaptureState::analyzing);
    h.processor.reset();
    pumpMessages(50);
    EXPECT_TRUE(captureWavs(h).isEmpty());
}

// A file where the temporary folder should be: the WAV cannot be opened.
TEST(CaptureHandOffTest, WavThatCannotBeWrittenEndsInErrorAndKeepsTheLastCapture)
{
    ProcessorHarness h(1000.0, 100);
    const auto lastWav = h.folders.home.getChildFile("last.wav");
    lastWav.replaceWithText("previous capture");
    A::setFiles(*h, {lastWav, {}, {}});

    const auto blocker = h.folders.tmp.getChildFile("not-a-folder");
    blocker.replaceWithText("x");
    pointTemporaryFolderAt(blocker);

    h.startScan();
    h.runSamples(300, 0.5f);
    stopAndHandOff(h);

    EXPECT_EQ(h->getCaptureState(), CaptureState::error);
    EXPECT_EQ(A::statusText(*h), "Something went wrong. Press Scan Audio to try again.");
    EXPECT_EQ(A::files(*h).lastCaptureWav, lastWav);
    EXPECT_TRUE(lastWav.existsAsFile());
    for (const auto& line : logLines())
        EXPECT_FALSE(line.contains("Temp WAV written"));
}

// The capture buffer (300 s at the host's rate) goes once its audio is in the WAV, or once it
// can no longer get there; the count of captured samples stays, and REGENERATE reads the WAV.
TEST(CaptureHandOffTest, TheBufferIsLetGoOnceItsAudioIsInTheWavOrCannotGetThere)
{
    enum class Ending
    {
        written,
        cannotBeWritten,     // a file where the temporary folder should be
        scanRefusedMeanwhile // a scan pressed during an offline export, before the update
    };
    for (const auto ending :
         {Ending::written, Ending::cannotBeWritten, Ending::scanRefusedMeanwhile})
    {
        SCOPED_TRACE(static_cast<int>(ending));
        ProcessorHarness h(1000.0, 100);
        if (ending == Ending::cannotBeWritten)
        {
            const auto blocker = h.folders.tmp.getChildFile("not-a-folder");
            blocker.replaceWithText("x");
            pointTemporaryFolderAt(blocker);
        }
        h.startScan();
        h.runSamples(300, 0.5f);
        h->stopCapture();
        ASSERT_EQ(A::captureBuffer(*h).getNumSamples(), 300'000);
        if (ending == Ending::scanRefusedMeanwhile)
        {
            h->setNonRealtime(true);
            h.startScan();
            h->setNonRealtime(false);
        }
        h->handleAsyncUpdate();
        h->joinJobThread();

        EXPECT_EQ(h->getCaptureState(),
                  ending == Ending::written ? CaptureState::ready : CaptureState::error);
        EXPECT_EQ(A::captureChannels(*h), 0);
        EXPECT_EQ(A::captureBuffer(*h).getNumChannels(), 0);
        EXPECT_EQ(A::captureBuffer(*h).getNumSamples(), 0);
        EXPECT_EQ(A::capturedSamples(*h), 300);
        if (ending != Ending::written)
            continue;

        ASSERT_TRUE(h->regenerateFromLastCapture());
        h->joinJobThread();
        EXPECT_EQ(h->getCaptureState(), CaptureState::ready);
    }
}

// A state restore (a reset with deletion, from the host's thread) that lands after the WAV was
// written but before the job is queued wins: idle, nothing adopted, the new WAV removed.
TEST(CaptureHandOffTest, RestoreBetweenWritingAndQueueingWins)
{
    ProcessorHarness h(1000.0, 100);
    h.startScan();
    h.runSamples(300, 0.5f);
    h->finishCapture();
    h->cancelPendingUpdate(); // the update runs on a thread of the test's own below

    std::unique_ptr<std::thread> update;
    {
        const juce::ScopedLock holdsState(A::stateLock(*h));
        update = std::make_unique<std::thread>([&] { h->handleAsyncUpdate(); });
        // The update writes the WAV and its log line, then waits for the state lock.
        for (int i = 0; i < 500 && !getLogFile().existsAsFile(); ++i)
            juce::Thread::sleep(10);
        ASSERT_TRUE(getLogFile().existsAsFile());
        juce::Thread::sleep(20);
        h->resetCaptureState(true);
    }
    update->join();

    EXPECT_EQ(h->getCaptureState(), CaptureState::idle);
    EXPECT_EQ(A::files(*h).lastCaptureWav, juce::File());
    EXPECT_TRUE(captureWavs(h).isEmpty());
    EXPECT_EQ(logLines().size(), 1) << logLines().joinIntoString("\n");
}

// Names of one second are claimed once each, in the processor's temporary folder.
TEST(CaptureHandOffTest, TempNamesAreClaimedInTheTemporaryFolder)
{
    ProcessorHarness h;
    for (;;)
    {
        const auto second = juce::Time::getCurrentTime().formatted("%S");
        const auto first = h->makeTempCaptureFile("mid");
        const auto next = h->makeTempCaptureFile(".mid");
        if (juce::Time::getCurrentTime().formatted("%S") != second)
            continue; // a second ticked over in between
        EXPECT_EQ(first.getParentDirectory(), h.folders.captureFolder());
        EXPECT_TRUE(first.existsAsFile());
        EXPECT_EQ(next.getFileNameWithoutExtension(), first.getFileNameWithoutExtension() + "_2");
        break;
    }
}

} // namespace
} // namespace tambrelo::test
