// How long one frame of the editor takes with JUCE's software renderer while a capture is
// listening and the spectrogram history is full: the whole window painted into an image, alone
// and together with the timer's refresh from the processor; and with the MIDI ready and the
// arrangement report shown, for a normal song's report and for structure lines as long as the
// host's tempo and metre bounds make them. Each figure is also given as a share of the 41 ms
// timer period.
#include "editor/window/PluginEditor.h"
#include "engine/arrangement/ArrangementReport.h"
#include "processor/PluginProcessor.h"
#include "processor/spectrum/SpectrogramSnapshot.h"
#include "tests/editor/window/IncrementalFrame.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace tambrelo::test
{
// The editor lets this benchmark run its timer tick.
struct EditorAccess
{
    static void tick(QuorvalentCadrilloAudioProcessorEditor& e) { e.timerCallback(); }
};

// The processor lets it show a report as a finished job leaves it.
struct ProcessorAccess
{
    static void showReport(QuorvalentCadrilloAudioProcessor& p, const ArrangementReport& report)
    {
        const juce::ScopedLock lock(p.stateLock);
        p.lastReport = report;
        p.captureState = static_cast<int>(CaptureState::ready);
    }
};
} // namespace tambrelo::test

namespace
{

using Editor = QuorvalentCadrilloAudioProcessorEditor;
using Processor = QuorvalentCadrilloAudioProcessor;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr double timerPeriodMs = Editor::timerIntervalMs;

class PlayingTransport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(true);
        info.setBpm(124.0);
        info.setTimeSignature(TimeSignature{4, 4});
        return info;
    }
};

// A processor that has listened long enough to fill its spectrogram history, with its editor.
struct ListeningEditor
{
    ListeningEditor()
    {
        processor.setPlayHead(&transport);
        processor.prepareToPlay(sampleRate, blockSize);
        editor = std::make_unique<Editor>(processor);
        processor.startScan("edm", {});

        // A chord that slides in pitch, so every column of the heat map differs.
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        const int columnsNeeded = tambrelo::spectrogramHistoryColumns + 8;
        const int blocks = columnsNeeded * 2048 / blockSize;
        double phase[3] = {};
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const double t = (b * blockSize + i) / sampleRate;
                double value = 0.0;
                for (int k = 0; k < 3; ++k)
                {
                    phase[k] += 2.0 * juce::MathConstants<double>::pi *
                                (110.0 * (k + 1) * (1.0 + 0.5 * std::sin(t))) / sampleRate;
                    value += 0.2 * std::sin(phase[k]);
                }
                buffer.setSample(0, i, static_cast<float>(value));
                buffer.setSample(1, i, static_cast<float>(value));
            }
            processor.processBlock(buffer, midi);
        }
        tambrelo::test::EditorAccess::tick(*editor);
    }

    ~ListeningEditor()
    {
        editor.reset();
        processor.releaseResources();
    }

    void paintFrame()
    {
        juce::Graphics g(frame);
        editor->paintEntireComponent(g, true);
    }

    PlayingTransport transport;
    Processor processor;
    std::unique_ptr<Editor> editor;
    juce::Image frame{juce::Image::ARGB, Editor::windowWidth, Editor::windowHeight, true,
                      juce::SoftwareImageType()};
};

void reportFrameTime(benchmark::State& state, double totalMs)
{
    const double perFrameMs = totalMs / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = perFrameMs;
    state.counters["of_41ms_pct"] = 100.0 * perFrameMs / timerPeriodMs;
}

template <typename Step>
void runFrames(benchmark::State& state, Step step)
{
    ListeningEditor fixture;
    if (fixture.processor.getCaptureState() != tambrelo::CaptureState::listening)
    {
        state.SkipWithError("the processor did not start listening");
        return;
    }

    double totalMs = 0.0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        step(fixture);
        totalMs +=
            juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - start) *
            1000.0;
        benchmark::DoNotOptimize(fixture.frame.getPixelAt(100, 200));
    }
    reportFrameTime(state, totalMs);
}

void BM_PaintListeningEditor(benchmark::State& state)
{
    runFrames(state, [](ListeningEditor& f) { f.paintFrame(); });
}
BENCHMARK(BM_PaintListeningEditor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TickAndPaintListeningEditor(benchmark::State& state)
{
    runFrames(state,
              [](ListeningEditor& f)
              {
                  tambrelo::test::EditorAccess::tick(*f.editor);
                  f.paintFrame();
              });
}
BENCHMARK(BM_TickAndPaintListeningEditor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// An idle editor on the desktop (as in a host's window): the timer's tick alone, which finds
// nothing to repaint. The CPU time of the thread is reported too.
void BM_TickIdleEditorOnScreen(benchmark::State& state)
{
    PlayingTransport transport;
    Processor processor;
    processor.setPlayHead(&transport);
    processor.prepareToPlay(sampleRate, blockSize);
    auto editor = std::make_unique<Editor>(processor);
    editor->addToDesktop(0);
    editor->setVisible(true);
    const auto shownBy = juce::Time::getMillisecondCounter() + 200;
    while (juce::Time::getMillisecondCounter() < shownBy)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);

    double totalMs = 0.0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        tambrelo::test::EditorAccess::tick(*editor);
        totalMs +=
            juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - start) *
            1000.0;
    }
    reportFrameTime(state, totalMs);
    editor.reset();
    processor.releaseResources();
}
BENCHMARK(BM_TickIdleEditorOnScreen)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A listening editor in a host's window with its spectrogram history full: each frame, one new
// spectrogram column arrives (not timed), then the timer's tick and the repaint of what it
// invalidated, as the window system paints it (timed).
void BM_ListeningTickAndRepaint(benchmark::State& state)
{
    ListeningEditor fixture;
    if (fixture.processor.getCaptureState() != tambrelo::CaptureState::listening)
    {
        state.SkipWithError("the processor did not start listening");
        return;
    }
    tambrelo::test::IncrementalFrame window(*fixture.editor, {40, 40});

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    double totalMs = 0.0;
    int block = 0;
    for (auto _ : state)
    {
        for (int b = 0; b < 2048 / blockSize; ++b, ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto value = static_cast<float>(
                    0.3 * std::sin(0.05 * (block * blockSize + i) * (1.0 + 0.3 * std::sin(block))));
                buffer.setSample(0, i, value);
                buffer.setSample(1, i, value);
            }
            fixture.processor.processBlock(buffer, midi);
        }
        const auto start = juce::Time::getHighResolutionTicks();
        tambrelo::test::EditorAccess::tick(*fixture.editor);
        window.repaintInvalidated();
        totalMs +=
            juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - start) *
            1000.0;
    }
    reportFrameTime(state, totalMs);
}
BENCHMARK(BM_ListeningTickAndRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The report of a song whose structure line has at least the given number of characters, as
// the engine's report builder writes it: an intro, then verses, builds, drops and breaks in turn,
// and an outro. 0 gives a normal song's report (intro, build, drop, break, drop, outro). At 999
// BPM in 1/256 a 300-second scan makes a line of about 317,000 characters (760,000 at a 1 kHz
// host rate).
tambrelo::ArrangementReport reportWithStructureLine(int characters)
{
    constexpr int barsPerSection = 8;
    tambrelo::DrumArrangement arrangement;
    int lineLength = 0;
    const auto add = [&](const char* label)
    {
        const int index = static_cast<int>(arrangement.sections.size());
        const float energy = index % 2 == 0 ? 0.3f : 0.8f;
        arrangement.sections.push_back(
            {label, index * barsPerSection, (index + 1) * barsPerSection, energy, index});
        lineLength += tambrelo::sectionDisplayName(label).length() + 4; // and " -> "
    };

    add("intro");
    if (characters == 0)
        for (const char* label : {"build", "drop", "break", "drop"})
            add(label);
    size_t next = 0;
    while (lineLength < characters) // `add` grows lineLength
        add(std::array{"verse", "build", "drop", "break"}[next++ % 4]);
    add("outro");
    arrangement.totalBars = static_cast<int>(arrangement.sections.size()) * barsPerSection;
    return tambrelo::buildArrangementReport(arrangement);
}

// A processor whose MIDI is ready with the report of a structure line of the given length, with
// its editor in a host's window; the rows are already scrolling (past their first pause).
struct ReadyEditor
{
    explicit ReadyEditor(int lineCharacters) : report(reportWithStructureLine(lineCharacters))
    {
        processor.setPlayHead(&transport);
        processor.prepareToPlay(sampleRate, blockSize);
        editor = std::make_unique<Editor>(processor);
        tambrelo::test::ProcessorAccess::showReport(processor, report);
        tambrelo::test::EditorAccess::tick(*editor);
        window =
            std::make_unique<tambrelo::test::IncrementalFrame>(*editor, juce::Point<int>{40, 40});
        juce::Thread::sleep(rowsPauseMs);
    }

    ~ReadyEditor()
    {
        window.reset();
        editor.reset();
        processor.releaseResources();
    }

    static constexpr int rowsPauseMs = 2600;

    PlayingTransport transport;
    Processor processor;
    const tambrelo::ArrangementReport report;
    std::unique_ptr<Editor> editor;
    std::unique_ptr<tambrelo::test::IncrementalFrame> window;
    juce::Image frame{juce::Image::ARGB, Editor::windowWidth, Editor::windowHeight, true,
                      juce::SoftwareImageType()};
};

// Each step timed alone; paced steps come one timer period apart (not timed), as the editor's
// timer makes them, so that the rows have scrolled between two.
template <typename Step>
void runReadyFrames(benchmark::State& state, bool paced, Step step)
{
    ReadyEditor fixture(static_cast<int>(state.range(0)));
    double totalMs = 0.0;
    for (auto _ : state)
    {
        if (paced)
            juce::Thread::sleep(static_cast<int>(timerPeriodMs));
        const auto start = juce::Time::getHighResolutionTicks();
        step(fixture);
        totalMs +=
            juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - start) *
            1000.0;
    }
    reportFrameTime(state, totalMs);
    state.counters["line_chars"] = fixture.report.arrangementLine.length();
}

// The whole window painted with the report shown.
void BM_PaintReadyEditor(benchmark::State& state)
{
    runReadyFrames(state, false,
                   [](ReadyEditor& f)
                   {
                       juce::Graphics g(f.frame);
                       f.editor->paintEntireComponent(g, true);
                       benchmark::DoNotOptimize(f.frame.getPixelAt(100, 200));
                   });
}
BENCHMARK(BM_PaintReadyEditor)
    ->Arg(0)
    ->Arg(317'000)
    ->Arg(760'000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The timer's tick and the repaint of what it invalidated (the scrolling rows), as the window
// system paints it, at the timer's pace.
void BM_ReadyTickAndRepaint(benchmark::State& state)
{
    runReadyFrames(state, true,
                   [](ReadyEditor& f)
                   {
                       tambrelo::test::EditorAccess::tick(*f.editor);
                       f.window->repaintInvalidated();
                   });
}
BENCHMARK(BM_ReadyTickAndRepaint)
    ->Arg(0)
    ->Arg(317'000)
    ->Arg(760'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(48); // two seconds of ticks

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
