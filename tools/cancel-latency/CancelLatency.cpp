// How long the host's thread waits when it stops a generation job at the host's bar bound
// (999 BPM, 1/256, a 300-second capture: 319,680 bars): the job runs once to its end for its
// length, then, at a few points through it, a job is stopped by the editor's cancel, by a state
// restore and by the processor's destructor, and the time from the call to its return is
// printed with what the job left behind. With --gaps it runs the job's engine steps on the same
// capture instead, with a cancel check that never cancels but notes when it is asked, and prints
// each step's time and the longest stretches in which nothing asked it: the most a cancel waits.
//
//   tambrelo-cancel-latency [--rate HZ] [--points N] [--gaps]

#include "engine/midi/MidiFileWriter.h"
#include "engine/pipeline/GenerationPipeline.h"
#include "processor/PluginProcessor.h"
#include "processor/files/CaptureWav.h"
#include "tools/common/ToolOptions.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace
{

using Processor = QuorvalentCadrilloAudioProcessor;
using Clock = std::chrono::steady_clock;

constexpr double captureSeconds = tambrelo::maxCaptureSeconds;
constexpr double songBpm = 128.0;
constexpr double minRate = 1000.0;
constexpr double maxRate = 192000.0;
constexpr int maxPoints = 20;
const tambrelo::HostMusicalContext boundContext{true, tambrelo::maxHostBpm, true, 1,
                                                tambrelo::maxMetreDenominator};

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A busy song: a kick on every beat over noise, its loudness changing from bar to bar of the
// song's own 128 BPM, written as the processor writes its captures.
bool writeBusyCapture(const juce::File& file, double rate)
{
    static constexpr float levels[] = {0.15f, 0.35f, 0.6f, 0.9f, 0.05f};
    const auto total = static_cast<int>(captureSeconds * rate);
    const double beat = rate * 60.0 / songBpm;
    juce::Random random(7);
    juce::AudioBuffer<float> song(1, total);
    auto* out = song.getWritePointer(0);
    for (int i = 0; i < total; ++i)
    {
        const auto t = static_cast<double>(i);
        const auto bar = static_cast<int>(t / (4.0 * beat));
        const float level = (bar / 8) % 2 != 0 ? levels[bar % 5] : (bar % 3 != 0 ? 0.5f : 0.8f);
        const double sinceBeat = std::fmod(t, beat) / rate;
        const double kick = std::exp(-sinceBeat * 18.0) *
                            std::sin(2.0 * juce::MathConstants<double>::pi * 55.0 * sinceBeat);
        const double noise = random.nextDouble() * 2.0 - 1.0;
        out[i] = level * static_cast<float>(0.6 * kick + 0.3 * noise);
    }
    return tambrelo::writeCaptureWav(file, song, 1, total, rate);
}

std::unique_ptr<Processor> startJob(const juce::File& wav)
{
    auto processor = std::make_unique<Processor>();
    processor->startLocalJob(wav, "edm", {}, boundContext, tambrelo::EngineMode::preview, false);
    return processor;
}

int midiFilesIn(const juce::File& folder)
{
    return folder.getNumberOfChildFiles(juce::File::findFiles, "*.mid*");
}

// The times at which a never-cancelling check was asked, by step.
class PollLog
{
public:
    const tambrelo::CancelCheck check{[this]
                                      {
                                          record();
                                          return false;
                                      }};

    void startStep(const char* name)
    {
        if (!steps.empty())
            noteStretch(); // from the last poll to the step's end
        steps.push_back({name, Clock::now(), {}});
        last = steps.back().start;
    }

    void print() const
    {
        constexpr int shownGaps = 3;
        std::printf("%-18s %9s %9s  %s\n", "step", "time (s)", "polls",
                    "longest stretches without one (ms, at s into the step)");
        for (size_t i = 0; i < steps.size(); ++i)
        {
            const auto& step = steps[i];
            const auto end = i + 1 < steps.size() ? steps[i + 1].start : finished;
            std::printf("%-18s %9.3f %9zu ", step.name,
                        std::chrono::duration<double>(end - step.start).count(), step.polls);
            auto gaps = step.gaps;
            std::sort(gaps.begin(), gaps.end(), [](auto& a, auto& b) { return a.first > b.first; });
            for (int g = 0; g < shownGaps && g < (int)gaps.size(); ++g)
                std::printf(" %8.1f @%.2f", gaps[g].first * 1000.0, gaps[g].second);
            std::printf("\n");
        }
    }

    void finish()
    {
        noteStretch();
        finished = last;
    }

private:
    struct Step
    {
        const char* name;
        Clock::time_point start;
        std::vector<std::pair<double, double>> gaps; // seconds without a poll, at seconds in
        size_t polls = 0;
    };

    void record()
    {
        noteStretch();
        ++steps.back().polls;
    }

    void noteStretch()
    {
        const auto now = Clock::now();
        auto& step = steps.back();
        const double gap = std::chrono::duration<double>(now - last).count();
        // Only the stretches that matter; the per-bar polls come microseconds apart.
        if (gap > minimumStretchSeconds)
            step.gaps.push_back({gap, std::chrono::duration<double>(last - step.start).count()});
        last = now;
    }

    static constexpr double minimumStretchSeconds = 0.005;

    std::vector<Step> steps;
    Clock::time_point last, finished;
};

// The job's engine steps, in its order, each asking the log's check.
void printPollGaps(const juce::File& wav, int engineMode)
{
    PollLog log;
    const auto& cancel = log.check;
    const tambrelo::DspControls controls;
    const auto context = tambrelo::normaliseMusicalContext(boundContext);

    // Held so that letting them go, as a job does when it ends, can be timed as well.
    struct Made
    {
        tambrelo::LocalAnalysisResult analysis;
        std::vector<tambrelo::ArrangementSection> sections;
        tambrelo::SongMap songMap;
        tambrelo::DrumArrangement arrangement;
        juce::MemoryBlock bytes;
    };
    auto made = std::make_unique<Made>();
    log.startStep("analysis");
    made->analysis = tambrelo::analyseCaptureLocally(wav, context, controls, cancel);
    log.startStep("sections");
    made->sections = tambrelo::sectionsForGeneration(made->analysis);
    log.startStep("song map");
    made->songMap = tambrelo::buildSongMap(made->analysis, made->sections, cancel);
    log.startStep("generation");
    made->arrangement = tambrelo::generateArrangement(engineMode, made->sections, "edm", controls,
                                                      context, made->songMap, cancel);
    log.startStep("MIDI bytes");
    made->bytes = tambrelo::midiFileBytes(made->arrangement, cancel);
    log.finish();

    std::printf("engine %s: %d bars, %zu sections, %zu MIDI bytes\n",
                tambrelo::engineModeLabel(engineMode), made->arrangement.totalBars,
                made->arrangement.sections.size(), made->bytes.getSize());
    log.print();
    const auto start = Clock::now();
    made.reset();
    std::printf("%-18s %9.3f\n", "letting all go", secondsSince(start));
}

struct Route
{
    const char* name;
    std::function<void(std::unique_ptr<Processor>&)> stop;
};

// Runs one job to its end for its length, then stops jobs at `points` moments spread over it.
void printStopWaits(const juce::File& wav, int points)
{
    // The processor's temporary folder, where a job writes its MIDI file.
    const auto jobFolder = Processor().makeTempCaptureFile(".probe").getParentDirectory();
    for (const auto& probe : jobFolder.findChildFiles(juce::File::findFiles, false, "*.probe"))
        probe.deleteFile();

    const auto start = Clock::now();
    {
        auto processor = startJob(wav);
        processor->joinJobThread();
        const auto snapshot = processor->getUiSnapshot();
        std::printf("whole job: %.2f s, ends \"%s\"\n", secondsSince(start),
                    snapshot.statusText.toRawUTF8());
    }
    const double jobSeconds = secondsSince(start);

    juce::MemoryBlock state;
    Processor().getStateInformation(state);
    const Route routes[] = {
        {"editor cancel", [](auto& p) { p->cancelJobAndReset(); }},
        {"state restore",
         [&state](auto& p) { p->setStateInformation(state.getData(), (int)state.getSize()); }},
        {"destructor", [](auto& p) { p.reset(); }},
    };

    std::printf("%-14s %9s  %-32s %9s %s\n", "stopped by", "at (s)", "stage then", "wait (s)",
                "MIDI files left");
    for (int point = 0; point < points; ++point)
    {
        const double at = jobSeconds * (point + 0.5) / points;
        for (const auto& route : routes)
        {
            const int filesBefore = midiFilesIn(jobFolder);
            auto processor = startJob(wav);
            std::this_thread::sleep_for(std::chrono::duration<double>(at));
            const auto stage = processor->getUiSnapshot().statusText;
            const auto before = Clock::now();
            route.stop(processor);
            const double waited = secondsSince(before);
            if (processor != nullptr)
                processor->joinJobThread();
            std::printf("%-14s %9.2f  %-32s %9.3f %d\n", route.name, at, stage.toRawUTF8(), waited,
                        midiFilesIn(jobFolder) - filesBefore);
            std::fflush(stdout);
            processor.reset();
        }
    }
}

struct Options
{
    double rate = 48000.0;
    double points = 4;
    bool gaps = false;
};

std::optional<Options> readOptions(int argc, char** argv)
{
    Options options;
    struct Number
    {
        const char* name;
        double low, high;
        double* value;
    };
    const Number numbers[] = {{"--rate", minRate, maxRate, &options.rate},
                              {"--points", 1, maxPoints, &options.points}};
    for (int i = 1; i < argc; ++i)
    {
        const juce::String name(argv[i]);
        if (name == "--gaps")
        {
            options.gaps = true;
            continue;
        }
        const auto* number = std::find_if(std::begin(numbers), std::end(numbers),
                                          [&name](const Number& n) { return name == n.name; });
        juce::String problem = number == std::end(numbers)
                                   ? "unknown option (--rate HZ, --points N, --gaps)"
                                   : "needs a value";
        std::optional<double> read;
        if (number != std::end(numbers) && i + 1 < argc)
            read = tambrelo::tools::numberOption(argv[++i], number->low, number->high, problem);
        if (!read || (number == numbers + 1 && *read != std::floor(*read)))
        {
            std::fprintf(stderr, "tambrelo-cancel-latency: %s: %s\n", name.toRawUTF8(),
                         read ? "not a whole number" : problem.toRawUTF8());
            return std::nullopt;
        }
        *number->value = *read;
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    const auto options = readOptions(argc, argv);
    if (!options)
        return 2;

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::TemporaryFile capture(".wav");
    const auto& wav = capture.getFile();
    if (!writeBusyCapture(wav, options->rate))
    {
        std::fprintf(stderr, "could not write %s\n", wav.getFullPathName().toRawUTF8());
        return 1;
    }

    std::printf("capture: %.0f s at %.0f Hz, host at %.0f BPM %d/%d\n", captureSeconds,
                options->rate, boundContext.bpm, boundContext.numerator, boundContext.denominator);
    if (options->gaps)
    {
        for (const int mode : {tambrelo::EngineMode::preview, tambrelo::EngineMode::stable})
            printPollGaps(wav, mode);
    }
    else
    {
        printStopWaits(wav, static_cast<int>(options->points));
    }
    return 0;
}
