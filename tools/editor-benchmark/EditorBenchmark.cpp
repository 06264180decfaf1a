// How long one frame of the editor takes with JUCE's software renderer while a capture is
// listening and the spectrogram history is full: the whole window painted into an image, alone
// and together with the timer's refresh from the processor. Each figure is also given as a
// share of the 41 ms timer period.
#include "editor/window/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/spectrum/SpectrogramSnapshot.h"
#include "tests/editor/window/IncrementalFrame.h"

#include <benchmark/benchmark.h>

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
