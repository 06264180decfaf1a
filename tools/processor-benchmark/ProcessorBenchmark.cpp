// Audio-thread cost of processBlock at 48 kHz while idle, armed and listening. The "load"
// counter is CPU seconds per second of audio: 0.002 means a fifth of a percent of one core;
// "allocs" counts the heap allocations that processBlock made per block (it must make none).
//
//   tambrelo_processor_benchmark [--benchmark_repetitions=5 ...]

#include "processor/PluginProcessor.h"
#include "tests/support/HeapCalls.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

using tambrelo::CaptureState;

constexpr double benchmarkRate = 48000.0;

enum class Phase
{
    idle,
    armed,
    listening
};

// A stereo block of a quiet sine with a little detuning between the channels: signal, never
// silence, so a listening capture keeps going.
void fillSignal(juce::AudioBuffer<float>& buffer, double& phase)
{
    const int n = buffer.getNumSamples();
    for (int i = 0; i < n; ++i)
    {
        buffer.setSample(0, i, 0.25f * static_cast<float>(std::sin(phase)));
        buffer.setSample(1, i, 0.25f * static_cast<float>(std::sin(phase * 1.01)));
        phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / benchmarkRate;
    }
}

// Brings the processor into the phase, outside the timed part.
void enterPhase(QuorvalentCadrilloAudioProcessor& processor, Phase phase,
                juce::AudioBuffer<float>& signal, juce::AudioBuffer<float>& silence)
{
    juce::MidiBuffer midi;
    processor.resetCaptureState(false);
    if (phase == Phase::idle)
        return;
    processor.startScan("edm", {});
    if (phase == Phase::listening)
        processor.processBlock(signal, midi);
    else
        processor.processBlock(silence, midi);
}

void processBlockCost(benchmark::State& state)
{
    const auto phase = static_cast<Phase>(state.range(0));
    const int blockSize = static_cast<int>(state.range(1));

    QuorvalentCadrilloAudioProcessor processor;
    processor.prepareToPlay(benchmarkRate, blockSize);
    processor.setRateAndBufferSizeDetails(benchmarkRate, blockSize);

    juce::AudioBuffer<float> signal(2, blockSize);
    juce::AudioBuffer<float> silence(2, blockSize);
    silence.clear();
    double sinePhase = 0.0;
    fillSignal(signal, sinePhase);

    // Armed blocks are silent (waiting for the first signal); the others carry signal.
    auto& block = phase == Phase::armed ? silence : signal;
    const auto expected = phase == Phase::idle    ? CaptureState::idle
                          : phase == Phase::armed ? CaptureState::armed
                                                  : CaptureState::listening;
    enterPhase(processor, phase, signal, silence);

    juce::MidiBuffer midi;
    // On Linux every call of the process is seen, so no module is named.
    tambrelo::test::HeapCallCounter heap(nullptr);
    long long allocationCount = 0;
    for (auto _ : state)
    {
        allocationCount += heap.during([&] { processor.processBlock(block, midi); }).allocations;
        benchmark::ClobberMemory();

        // A full capture buffer (300 s) ends the capture: start the next one untimed.
        if (processor.getCaptureState() != expected)
        {
            state.PauseTiming();
            enterPhase(processor, phase, signal, silence);
            state.ResumeTiming();
        }
    }

    const double blockSeconds = blockSize / benchmarkRate;
    state.counters["load"] = benchmark::Counter(
        blockSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocationCount),
                                                  benchmark::Counter::kAvgIterations);
    state.SetLabel(phase == Phase::idle ? "idle" : phase == Phase::armed ? "armed" : "listening");
}

BENCHMARK(processBlockCost)
    ->ArgNames({"phase", "block"})
    ->ArgsProduct({{0, 1, 2}, {64, 512}})
    ->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    // startScan starts a message-thread timer, which needs the message manager.
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
