/*
 * Times the full generation pipeline on the benchmark capture in preview mode and then stable
 * mode, taking the best of `runs` timed calls after one untimed warm-up. Each mode's best time is
 * printed as seconds and as a multiple of the bare-read time that main measured, judged against
 * both targets. The same timing is then repeated with a cancel check that never fires, which
 * prices the polling alone. Every call writes the same pipeline.mid beside the capture, and it is
 * deleted once both modes are done.
 */
#include "tools/engine-benchmark/PipelineBenchmark.h"

#include "engine/pipeline/GenerationPipeline.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace
{
using namespace tambrelo;

// The pipeline's own target: within this many bare reads, and within this wall time.
constexpr double readRatioTarget = 4.0;
constexpr double secondsTarget = 0.5;

struct PipelineTime
{
    // Starts far above any real run, so the first run always replaces it.
    double seconds = 1.0e9;
    GenerationOutcome outcome;
};

PipelineTime timePipeline(const GenerationRequest& request, const juce::File& midi, int runs,
                          const CancelCheck& cancel = {})
{
    PipelineTime best;
    for (int run = 0; run < runs; ++run)
    {
        const auto begin = std::chrono::steady_clock::now();
        auto outcome = runGenerationPipeline(request, midi, cancel);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        // The outcome is moved in only with a faster time, so the printed bars, sections and MIDI
        // flag come from the run that was timed.
        if (took.count() < best.seconds)
            best = {took.count(), std::move(outcome)};
    }
    return best;
}
} // namespace

void printPipelineTimes(const juce::File& capture, const HostMusicalContext& context, int runs,
                        double bareReadSeconds)
{
    const auto midi = capture.getSiblingFile("pipeline.mid");
    GenerationRequest request;
    request.wav = capture;
    request.style = "edm";
    request.context = context;

    for (const int mode : {EngineMode::preview, EngineMode::stable})
    {
        request.engineMode = mode;
        runGenerationPipeline(request, midi); // warm-up
        const auto best = timePipeline(request, midi, runs);
        // Both targets must hold: a 0.1 s read and a 0.35 s pipeline give 3.5 x, which is met,
        // while 0.6 s would miss even at 6 x of a slower read.
        const double ratio = best.seconds / std::max(bareReadSeconds, 1.0e-9);
        std::printf("pipeline (%s): %8.4f s, %6.2f x the bare read (target %.1f x, %.2f s: %s), "
                    "%d bars, %d sections, MIDI %s\n",
                    engineModeLabel(mode), best.seconds, ratio, readRatioTarget, secondsTarget,
                    ratio <= readRatioTarget && best.seconds < secondsTarget ? "met" : "missed",
                    best.outcome.arrangement.totalBars,
                    static_cast<int>(best.outcome.arrangement.sections.size()),
                    best.outcome.midiWritten ? "written" : "NOT written");

        // What the job's cancel flag, asked once per bar of every loop, costs a run.
        const std::atomic<bool> neverSet{false};
        // The flag is captured by reference and outlives every call below; the percentage compares
        // against this mode's unpolled best, so 0.350 s against 0.357 s prints +2.0 %.
        const CancelCheck cancel([&neverSet] { return neverSet.load(); });
        const auto polled = timePipeline(request, midi, runs, cancel);
        std::printf("pipeline (%s) asking a cancel flag: %8.4f s (%+.1f %%)\n",
                    engineModeLabel(mode), polled.seconds,
                    100.0 * (polled.seconds / std::max(best.seconds, 1.0e-9) - 1.0));
    }
    midi.deleteFile();
}
