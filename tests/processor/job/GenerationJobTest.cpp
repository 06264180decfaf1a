#include "processor/job/JobGuard.h"
#include "tests/processor/job/JobFixture.h"
#include "tests/support/FileSizeLimit.h"

#include <functional>
#include <memory>
#include <stdexcept>

#if JUCE_LINUX
#include <fstream>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace tambrelo::test
{
namespace
{

using A = ProcessorAccess;

constexpr const char* readyAt120 = "MIDI GENERATED at 120 BPM. Hold and drag into your DAW.";

using GenerationJobTest = JobFixture;

// The recorder sees every text unless the machine is too busy to let it look between two
// changes; so the texts seen must come in the expected order and end with the last one.
void expectShownInOrder(const juce::StringArray& seen, const juce::StringArray& expected)
{
    const auto message = seen.joinIntoString(" | ");
    int next = 0;
    for (const auto& text : seen)
    {
        const int at = expected.indexOf(text, false, next);
        ASSERT_GE(at, next) << message;
        next = at + 1;
    }
    EXPECT_EQ(seen.strings.getLast(), expected.strings.getLast()) << message;
}

TEST_F(GenerationJobTest, AJobWritesTheMidiFileStoresTheReportAndLogsEachStep)
{
    DspControls controls;
    controls.breakSensitivity = 12.5f;
    controls.buildSensitivity = -1.0f;
    const HostMusicalContext context{true, 119.5, true, 0, 0};

    StatusRecorder recorder(*h);
    h->startLocalJob(wav, "edm", controls, context, EngineMode::preview, false);
    h->joinJobThread();
    const auto texts = recorder.finish();

    EXPECT_EQ(h->getCaptureState(), CaptureState::ready);
    expectShownInOrder(texts, {"Scan audio -> Generate MIDI.", "Generating drums...",
                               "ANALYZING AUDIO", "GENERATING MIDI", readyAt120});

    const auto snapshot = h->getUiSnapshot();
    ASSERT_EQ(midiFiles().size(), 1);
    EXPECT_EQ(snapshot.generatedMidi, midiFiles()[0]);
    EXPECT_EQ(snapshot.generatedMidi.getFileName(), "song.mid"); // named after its capture
    EXPECT_TRUE(isDrumMidiFile(snapshot.generatedMidi));
    EXPECT_TRUE(snapshot.report.arrangementLine.isNotEmpty());
    EXPECT_FALSE(snapshot.midiReady); // no capture WAV was adopted

    const auto log = logMessages();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0],
              "Local generation job queued: wav=song.wav, bytes=" + juce::String(wav.getSize()) +
                  ", style=edm, bpm=119.50, timeSignature=0/0, "
                  "controls=10.0,0.0,5.0,5.0,5.0,5.0, engine=Preview");
    EXPECT_TRUE(log[1].startsWith("Local audio analysis engine: ")) << log[1];
    EXPECT_TRUE(log[1].endsWith(", engine=Preview")) << log[1];
    EXPECT_EQ(log[2], "Local audio analysis engine succeeded: midi=" +
                          snapshot.generatedMidi.getFileName() +
                          ", bytes=" + juce::String(snapshot.generatedMidi.getSize()) +
                          ", style=edm, bpm=119.50, bars=8, segments=" +
                          log[2]
                              .fromFirstOccurrenceOf("segments=", false, false)
                              .upToFirstOccurrenceOf(",", false, false) +
                          ", engine=Preview");
}

TEST_F(GenerationJobTest, AScanOfASongEndsWithTheMidiFileReady)
{
    const auto song = demo::synthesiseDemoSong(rate, {120.0, 8});
    h.playHead.setPosition(true, 120.0, std::make_pair(4, 4));
    h.startScan("house");
    juce::AudioBuffer<float> block(2, h.blockSize);
    for (int start = 0; start < song.getNumSamples(); start += h.blockSize)
    {
        const int n = juce::jmin(h.blockSize, song.getNumSamples() - start);
        block.setSize(2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            block.copyFrom(c, 0, song, c, start, n);
        h.runBuffer(block);
    }
    h.playHead.setPosition(false, 120.0, std::make_pair(4, 4));
    h.runBlock(h.blockSize, 0.0f); // the transport stopped: the capture ends

    ASSERT_TRUE(pumpUntil([&] { return h->getCaptureState() != CaptureState::analyzing; }));
    h->joinJobThread();

    const auto snapshot = h->getUiSnapshot();
    EXPECT_EQ(snapshot.state, static_cast<int>(CaptureState::ready));
    EXPECT_EQ(snapshot.statusText, readyAt120);
    EXPECT_TRUE(snapshot.midiReady);
    EXPECT_TRUE(isDrumMidiFile(snapshot.generatedMidi));
    EXPECT_TRUE(snapshot.report.arrangementLine.isNotEmpty());
    EXPECT_EQ(snapshot.hostContextText, "120 BPM - 4/4");

    const auto log = logMessages();
    ASSERT_EQ(log.size(), 5);
    EXPECT_TRUE(log[0].startsWith("Temp WAV written: mono, 16-bit, sampleRate=44100, seconds=16."));
    EXPECT_EQ(log[1], "Local audio analysis engine selected. API engine disabled for this "
                      "build. Engine=Preview.");
    EXPECT_TRUE(log[2].contains(", style=house, bpm=120.00, timeSignature=4/4, "
                                "controls=5.0,5.0,5.0,5.0,5.0,5.0, engine=Preview"));
    EXPECT_TRUE(log[3].startsWith("Local audio analysis engine: "));
    EXPECT_TRUE(log[4].startsWith("Local audio analysis engine succeeded: midi=" +
                                  snapshot.generatedMidi.getFileName()));
}

TEST_F(GenerationJobTest, RegenerateUsesTheSameCaptureWithTheCurrentSettings)
{
    adoptCapture();
    h->startLocalJob(wav, "edm", {}, {true, 120.0, true, 4, 4}, EngineMode::preview, false);
    h->joinJobThread();
    ASSERT_EQ(h->getCaptureState(), CaptureState::ready);
    EXPECT_TRUE(h->getUiSnapshot().midiReady);
    juce::MemoryBlock first;
    h->getUiSnapshot().generatedMidi.loadFileAsData(first);

    h->setSelectedStyle("Trap");
    DspControls other;
    other.creativity = 9.0f;
    other.fillFrequency = 10.0f;
    other.fillStyle = 4;
    h->setDspControls(other);
    A::setEngineMode(*h, EngineMode::stable);

    StatusRecorder recorder(*h);
    ASSERT_TRUE(h->regenerateFromLastCapture());
    h->joinJobThread();
    const auto texts = recorder.finish();

    // The capture had no tempo of its own here (it was not scanned): 128 BPM.
    expectShownInOrder(texts, {readyAt120, "Regenerating MIDI...", "REGENERATING FROM LAST CAPTURE",
                               "GENERATING MIDI",
                               "MIDI REGENERATED at 128 BPM. Hold and drag into your DAW."});
    EXPECT_EQ(midiFiles().size(), 1); // the previous file went, or was overwritten
    juce::MemoryBlock second;
    h->getUiSnapshot().generatedMidi.loadFileAsData(second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(wav.existsAsFile());

    const auto log = logMessages();
    ASSERT_GE(log.size(), 7);
    EXPECT_EQ(log[3], "Local regenerate selected. Using last capture WAV and capture-time "
                      "musical context. Engine=Stable.");
    EXPECT_TRUE(log[4].startsWith("Local regenerate job queued: wav=song.wav, bytes="));
    EXPECT_TRUE(log[4].endsWith(", style=trap, bpm=unknown, timeSignature=unknown, "
                                "controls=5.0,5.0,5.0,9.0,5.0,10.0, engine=Stable"))
        << log[4];
    EXPECT_TRUE(log[6].contains("bpm=128.00, bars=")) << log[6];
}

TEST_F(GenerationJobTest, RegenerateIsRefusedWhileScanningOrGeneratingOrWithoutACapture)
{
    adoptCapture();
    for (auto state : {CaptureState::armed, CaptureState::listening, CaptureState::analyzing,
                       CaptureState::generating})
    {
        A::storeState(*h, state);
        EXPECT_FALSE(h->canRegenerate()) << static_cast<int>(state);
        EXPECT_FALSE(h->regenerateFromLastCapture()) << static_cast<int>(state);
        EXPECT_EQ(h->getCaptureState(), state);
    }
    EXPECT_TRUE(logMessages().isEmpty());

    for (auto state : {CaptureState::idle, CaptureState::generatingQueued, CaptureState::ready,
                       CaptureState::error})
    {
        A::storeState(*h, state);
        EXPECT_TRUE(h->canRegenerate()) << static_cast<int>(state);
    }

    ASSERT_TRUE(wav.replaceWithText("")); // an empty capture is none
    EXPECT_FALSE(h->regenerateFromLastCapture());
    wav.deleteFile();
    EXPECT_FALSE(h->regenerateFromLastCapture());
    EXPECT_EQ(h->getCaptureState(), CaptureState::error);
}

TEST_F(GenerationJobTest, ARescanWaitsForTheJobAndClearsItsMidiButKeepsTheCapture)
{
    adoptCapture();
    ASSERT_TRUE(h->regenerateFromLastCapture());
    h.startScan();

    EXPECT_EQ(h->getCaptureState(), CaptureState::armed);
    EXPECT_EQ(A::statusText(*h), "Armed. Press Play in your DAW.");
    EXPECT_TRUE(midiFiles().isEmpty());
    EXPECT_EQ(A::files(*h).generatedMidi, juce::File());
    EXPECT_TRUE(wav.existsAsFile());

    // A cancel while armed, then a regenerate from the kept capture.
    h->cancelJobAndReset();
    ASSERT_TRUE(h->regenerateFromLastCapture());
    h->joinJobThread();
    EXPECT_EQ(h->getCaptureState(), CaptureState::ready);
}

TEST_F(GenerationJobTest, DestroyingTheProcessorEndsTheJobThenDeletesItsFiles)
{
    adoptCapture();
    ASSERT_TRUE(h->regenerateFromLastCapture());
    h.processor.reset();
    EXPECT_TRUE(midiFiles().isEmpty());
    EXPECT_FALSE(wav.exists());
}

// A capture as long as a scan holds, at the lowest rate the analysis reads: at the host's bar
// bound (319,680 bars) a whole job on it takes most of a minute. Its level never changes, so its
// few sections keep the song map quick and the job soon reaches its long generation.
bool writeCaptureAtTheBarBound(const juce::File& file)
{
    constexpr double lowestRate = 1000.0;
    juce::AudioBuffer<float> audio(2, static_cast<int>(maxCaptureSeconds * lowestRate));
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample(c, i, i % 2 == 0 ? 0.5f : -0.5f);
    return demo::writeStereoWav(audio, lowestRate, file);
}

TEST_F(GenerationJobTest, ACancelARestoreOrTheDestructorEndsAJobAtTheBarBoundAndLeavesNothing)
{
    ASSERT_TRUE(writeCaptureAtTheBarBound(wav));
    const HostMusicalContext barBound{true, maxHostBpm, true, 1, maxMetreDenominator};
    juce::MemoryBlock state;
    h->getStateInformation(state);

    struct Case
    {
        const char* route;
        std::function<void(std::unique_ptr<QuorvalentCadrilloAudioProcessor>&)> stop;
    };
    const Case cases[] = {
        {"the editor's cancel", [](auto& p) { p->cancelJobAndReset(); }},
        {"a state restore",
         [&state](auto& p) { p->setStateInformation(state.getData(), (int)state.getSize()); }},
        {"the destructor", [](auto& p) { p.reset(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.route);
        ASSERT_TRUE(getLogFile().deleteFile());
        h.processor = std::make_unique<QuorvalentCadrilloAudioProcessor>();
        h->startLocalJob(wav, "edm", {}, barBound, EngineMode::preview, false);
        // The stage lasts seconds; a job that ended first would say so here.
        while (A::statusText(*h) != "GENERATING MIDI" &&
               h->getCaptureState() == CaptureState::generating)
            juce::Thread::sleep(1);
        ASSERT_EQ(A::statusText(*h), "GENERATING MIDI");

        c.stop(h.processor);

        // The job saw the cancel: it stored nothing, reported nothing and left no file.
        if (h.processor != nullptr)
        {
            EXPECT_EQ(h->getCaptureState(), CaptureState::idle);
            EXPECT_EQ(A::files(*h).generatedMidi, juce::File());
            EXPECT_EQ(A::lastReport(*h).arrangementLine, "");
        }
        for (const auto& line : logMessages())
        {
            EXPECT_FALSE(line.startsWith("Local audio analysis engine succeeded")) << line;
            EXPECT_FALSE(line.startsWith("Local audio analysis engine failed")) << line;
        }
        juce::StringArray left;
        for (const auto& file :
             h.folders.captureFolder().findChildFiles(juce::File::findFiles, false))
            left.add(file.getFileName());
        EXPECT_EQ(left, juce::StringArray{wav.getFileName()});
    }
}

TEST_F(GenerationJobTest, AMidiFileThatCannotBeWrittenEndsInTheFailureText)
{
    adoptCapture();
    ASSERT_TRUE(h->regenerateFromLastCapture());
    h->joinJobThread();
    const auto previous = A::files(*h).generatedMidi;
    const auto previousReport = A::lastReport(*h);
    ASSERT_TRUE(previous.existsAsFile());

    // The temporary folder cannot be made from now on: no MIDI file can be claimed.
    const auto blocker = h.folders.tmp.getChildFile("not-a-folder");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    pointTemporaryFolderAt(blocker);

    ASSERT_TRUE(h->regenerateFromLastCapture());
    h->joinJobThread();
    EXPECT_EQ(h->getCaptureState(), CaptureState::error);
    EXPECT_EQ(A::statusText(*h), "Could not regenerate MIDI. Please try again.");
    EXPECT_EQ(A::files(*h).generatedMidi, previous);
    EXPECT_EQ(A::lastReport(*h).arrangementLine, previousReport.arrangementLine);
    EXPECT_FALSE(h->getUiSnapshot().midiReady);

    const auto log = logMessages();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[log.size() - 2],
              "Local audio analysis engine failed: MIDI file was not written.");
    EXPECT_EQ(log[log.size() - 1], "Local audio analysis engine failed. API fallback is disabled.");

    // After a failed job a regenerate runs again on the same capture.
    EXPECT_TRUE(h->canRegenerate());
}

TEST_F(GenerationJobTest, AMidiFileCutShortByAFullDiskEndsInTheFailureText)
{
    // A whole demo song, for a MIDI file of some kilobytes.
    ASSERT_TRUE(demo::writeStereoWav(demo::synthesiseDemoSong(rate), rate, wav));
    adoptCapture();
    ASSERT_TRUE(h->regenerateFromLastCapture());
    h->joinJobThread();
    const auto previous = A::files(*h).generatedMidi;
    juce::MemoryBlock previousBytes;
    ASSERT_TRUE(previous.loadFileAsData(previousBytes));

    // The disk fills half-way through the next MIDI file; a fresh log's few lines still fit.
    constexpr juce::int64 logRoom = 1536;
    const auto cap = previous.getSize() / 2;
    ASSERT_GT(cap, logRoom);
    ASSERT_TRUE(getLogFile().deleteFile());
    {
        const ScopedFileSizeLimit full(cap);
        if (!full.isActive())
            GTEST_SKIP() << "no file size cap on this system";
        ASSERT_TRUE(h->regenerateFromLastCapture());
        h->joinJobThread();
    }
    ASSERT_LT(getLogFile().getSize(), cap);

    EXPECT_EQ(h->getCaptureState(), CaptureState::error);
    EXPECT_EQ(A::statusText(*h), "Could not regenerate MIDI. Please try again.");
    EXPECT_EQ(A::files(*h).generatedMidi, previous);
    juce::MemoryBlock now;
    ASSERT_TRUE(previous.loadFileAsData(now));
    EXPECT_EQ(now, previousBytes);
    EXPECT_EQ(midiFiles().size(), 1); // neither the cut file nor its staging file stays

    const auto log = logMessages();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[log.size() - 2],
              "Local audio analysis engine failed: MIDI file was not written.");
    EXPECT_EQ(log[log.size() - 1], "Local audio analysis engine failed. API fallback is disabled.");
}

#if JUCE_LINUX

// Caps the address space just above what the process uses, so that no stack for a new thread
// can be mapped, then queues a job: it cannot start and must not leave the scan in state 5.
// Exits 0 when the failure was reported as a job failure.
[[noreturn]] void startJobWithoutRoomForAThread(JobFixture& f)
{
    // New threads get stacks far larger than the headroom, whatever `ulimit -s` gave this
    // process (at 1 MB a thread's stack fitted the headroom and the job started), and larger
    // than any stack the C library keeps from an earlier thread to hand out again unmapped.
    constexpr std::size_t threadStackBytes = 64 * 1024 * 1024;
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0 ||
        ::pthread_attr_setstacksize(&attributes, threadStackBytes) != 0 ||
        ::pthread_setattr_default_np(&attributes) != 0)
        ::_exit(3);
    ::pthread_attr_destroy(&attributes);

    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    constexpr rlim_t headroom = 2 * 1024 * 1024; // well below a thread's stack
    const rlim_t limit = (rlim_t)pages * (rlim_t)::sysconf(_SC_PAGESIZE) + headroom;
    const rlimit capped{limit, limit};
    if (::setrlimit(RLIMIT_AS, &capped) != 0)
        ::_exit(3);

    f.h->startLocalJob(f.wav, "edm", {}, {}, EngineMode::preview, false);
    const bool failed =
        f.h->getCaptureState() == CaptureState::error &&
        ProcessorAccess::statusText(*f.h) == "Could not generate MIDI. Please try again.";
    const auto log = logMessages();
    const bool logged =
        log.size() >= 2 && log[log.size() - 2].startsWith("Local audio analysis engine failed: ") &&
        log[log.size() - 1] == "Local audio analysis engine failed. API fallback is disabled.";
    ::_exit(failed && logged ? 0 : 1);
}

TEST_F(GenerationJobTest, AJobThreadThatCannotStartEndsInTheFailureText)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's runtime maps memory of its own for each new thread and "
                    "ends the process when it cannot, so a capped address space cannot fail "
                    "the thread's start alone";
#endif
    // In a process of its own: after earlier tests of this process, the C library handed a
    // finished thread's stack to the job without mapping one, and the job started.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startJobWithoutRoomForAThread(*this), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

#endif

TEST(JobGuard, CatchesWhatTheWorkThrows)
{
    juce::String reason;
    EXPECT_TRUE(runCatchingExceptions([] {}, reason));
    EXPECT_TRUE(reason.isEmpty());

    EXPECT_FALSE(runCatchingExceptions([] { throw std::runtime_error("disk gone"); }, reason));
    EXPECT_EQ(reason, "disk gone");
    EXPECT_FALSE(runCatchingExceptions([] { throw std::bad_alloc(); }, reason));
    EXPECT_EQ(reason, "out of memory");
    EXPECT_FALSE(runCatchingExceptions([] { throw 42; }, reason));
    EXPECT_EQ(reason, "an unknown error");
}

} // namespace
} // namespace tambrelo::test
