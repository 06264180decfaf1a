#include "tests/processor/capture/ProcessorHarness.h"

#include "processor/files/TempFiles.h"
#include "processor/log/LogFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <thread>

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
void waitForFreshSecond()
{
    while (juce::Time::getCurrentTime().getMilliseconds() > 300)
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

// Two captures in one second share a name: the second WAV overwrites the first and is kept.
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

// The failed WAV had the last capture's name (same second): that capture is gone, so the
// processor must stop offering it.
TEST(CaptureHandOffTest, FailedWavThatReplacedTheLastCaptureForgetsIt)
{
    ProcessorHarness h(1000.0, 100);
    const auto blocker = h.folders.tmp.getChildFile("not-a-folder");
    blocker.replaceWithText("x");
    pointTemporaryFolderAt(blocker);

    h.startScan();
    h.runSamples(300, 0.5f);
    waitForFreshSecond();
    const auto sameName = h->makeTempCaptureFile("wav");
    A::setFiles(*h, {sameName, {}, {}});
    stopAndHandOff(h);

    EXPECT_EQ(h->getCaptureState(), CaptureState::error);
    EXPECT_EQ(A::files(*h).lastCaptureWav, juce::File());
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

TEST(CaptureHandOffTest, TempNamesAddTheDotWhenMissing)
{
    ProcessorHarness h;
    waitForFreshSecond();
    EXPECT_EQ(h->makeTempCaptureFile("mid"), h->makeTempCaptureFile(".mid"));
    EXPECT_EQ(h->makeTempCaptureFile(".mid").getParentDirectory(), h.folders.captureFolder());
}

} // namespace
} // namespace tambrelo::test
