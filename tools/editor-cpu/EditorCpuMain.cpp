// tambrelo-editor-cpu: what the plug-in's window costs the host's process, as a DAW user meets
// it. The built bundle is loaded through the framework's VST3 hosting; a real-time thread plays
// 48 kHz audio in 512-sample blocks with a playing 120 BPM transport; the message loop runs as a
// host's GUI thread. The process CPU (user + sys) is taken per phase:
//
//   closed idle        no window, no scan
//   open idle          the window on screen, no scan, the pointer outside it
//   open listening     SCAN AUDIO clicked (X pointer events), the spectrogram running
//   hidden listening   the host's window hidden, the scan still listening
//   closed listening   the window closed, the scan still listening
//
// Options: --bundle DIR.vst3 (another build's bundle, to compare; default this build's),
// --seconds N (per phase, default 20), --runs N (default 3), --settle N (seconds before each
// phase is measured, default 2), --no-benchmark (skip the editor benchmark's paint time). Run it
// under xvfb-run where there is no display; prints medians over the runs. Beside the CPU time,
// which other work on the machine inflates, it prints figures that load does not change: the
// message thread's wake-ups and the process's user-space instructions per second, and the
// machine's load while each phase ran.
#include "tests/editor/hosted/ScreenGrab.h"
#include "tests/editor/window/WindowSystemFlush.h"
#include "tools/common/ToolOptions.h"
#include "tools/editor-cpu/ProcessCounters.h"
#include "tools/editor-cpu/XServerProcess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double tempo = 120.0;

// Where the editor puts its scan button and its status line, in its own pixels.
const juce::Point<int> scanButtonCentre{515 + 52, 33 + 15};
const juce::Rectangle<int> statusLine{475, 64, 184, 18};
// Somewhere on the screen away from the window, for the pointer between clicks.
const juce::Point<int> pointerParking{1200, 780};

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1.0e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A host's transport: playing at 120 BPM in 4/4, moved on by the audio thread.
class Transport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        const auto samples = position.load(std::memory_order_relaxed);
        PositionInfo info;
        info.setIsPlaying(true);
        info.setBpm(tempo);
        info.setTimeSignature(TimeSignature{4, 4});
        info.setTimeInSamples(samples);
        info.setTimeInSeconds(static_cast<double>(samples) / sampleRate);
        info.setPpqPosition(static_cast<double>(samples) / sampleRate * tempo / 60.0);
        return info;
    }

    std::atomic<juce::int64> position{0};
};

// One bar (two seconds at 120 BPM) of a beat: a thump on every beat over a chord; played in a
// loop, so that making the audio costs the process next to nothing.
juce::AudioBuffer<float> makeBeatLoop()
{
    const auto length = static_cast<int>(sampleRate * 4.0 * 60.0 / tempo);
    juce::AudioBuffer<float> loop(2, length);
    for (int i = 0; i < length; ++i)
    {
        const double t = static_cast<double>(i) / sampleRate;
        const double beat = std::fmod(t * tempo / 60.0, 1.0);
        const double thump =
            std::exp(-beat * 18.0) * std::sin(2.0 * juce::MathConstants<double>::pi * 60.0 * t);
        double chord = 0.0;
        for (double f : {220.0, 277.0, 330.0})
            chord += 0.08 * std::sin(2.0 * juce::MathConstants<double>::pi * f * t);
        const auto value = static_cast<float>(0.5 * thump + chord);
        loop.setSample(0, i, value);
        loop.setSample(1, i, value);
    }
    return loop;
}

// Calls the plug-in's processing every 512 samples' worth of wall-clock time, as an audio
// device's callback would.
class AudioThread : public juce::Thread
{
public:
    AudioThread(juce::AudioPluginInstance& p, Transport& t)
        : juce::Thread("editor-cpu audio"), plugin(p), transport(t), beat(makeBeatLoop())
    {
    }

    ~AudioThread() override { stopThread(2000); }

    void run() override
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(blockSize / sampleRate));
        auto next = std::chrono::steady_clock::now();
        const int loopLength = beat.getNumSamples();
        while (!threadShouldExit())
        {
            const auto start = transport.position.load(std::memory_order_relaxed);
            for (int i = 0; i < blockSize; ++i)
            {
                const auto from = static_cast<int>((start + i) % loopLength);
                buffer.setSample(0, i, beat.getSample(0, from));
                buffer.setSample(1, i, beat.getSample(1, from));
            }
            plugin.processBlock(buffer, midi);
            midi.clear();
            transport.position.store(start + blockSize, std::memory_order_relaxed);

            next += period;
            std::this_thread::sleep_until(next);
        }
    }

private:
    juce::AudioPluginInstance& plugin;
    Transport& transport;
    const juce::AudioBuffer<float> beat;
};

// Wakes the message loop now and then, so that it ends on time when nothing else posts.
struct Wakeup : juce::Timer
{
    Wakeup() { startTimer(100); }
    ~Wakeup() override { stopTimer(); }
    void timerCallback() override {}
};

// Runs the message loop as a host's GUI thread does, sleeping until something arrives. Needs a
// Wakeup alive.
void runMessageLoop(double seconds)
{
    const double end = wallSeconds() + seconds;
    while (wallSeconds() < end)
        juce::dispatchNextMessageOnSystemQueue(false);
}

void runMessageLoopALittle()
{
    runMessageLoop(0.01);
}

void parkPointer()
{
    tambrelo::test::xdotool(
        {"mousemove", juce::String(pointerParking.x), juce::String(pointerParking.y)},
        runMessageLoopALittle);
}

// What a run can be asked for: a phase of a tenth of a second to an hour, up to 1000 runs.
constexpr double minPhaseSeconds = 0.1;
constexpr double maxPhaseSeconds = 3600.0;
constexpr int maxRuns = 1000;

struct Options
{
    juce::File bundle =
        juce::File(TAMBRELO_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
    double seconds = 20.0;
    double settle = 2.0;
    int runs = 3;
    bool benchmark = true;
};

const char* const phaseNames[] = {"closed idle", "open idle", "open listening", "hidden listening",
                                  "closed listening"};
constexpr int phaseCount = 5;

struct PhaseFigures
{
    double processPercent = 0.0;
    double xServerPercent = -1.0; // unknown
    double messageThreadPercent = 0.0;
    double messageThreadWakeups = 0.0; // per second
    double processWakeups = 0.0;       // per second, all threads
    double instructions = -1.0;        // millions per second; unknown
    double load = -1.0;
};

class Run
{
public:
    Run(const Options& o, int serverPid, const ProcessCounters& c)
        : options(o), xServerPid(serverPid), counters(c)
    {
    }

    // Fills one figure per phase; false with a message when the plug-in could not be driven.
    bool measure(std::vector<PhaseFigures>& figures, juce::String& problem)
    {
        const auto bundle = options.bundle;
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, bundle.getFullPathName());
        if (found.size() != 1)
        {
            problem = "no plug-in in " + bundle.getFullPathName();
            return false;
        }
        juce::String error;
        auto plugin = format.createInstanceFromDescription(*found[0], sampleRate, blockSize, error);
        if (plugin == nullptr)
        {
            problem = error;
            return false;
        }
        plugin->setPlayHead(&transport);
        plugin->prepareToPlay(sampleRate, blockSize);

        parkPointer();

        bool ok = true;
        {
            AudioThread audio(*plugin, transport);
            audio.startRealtimeThread({});

            figures.push_back(phase()); // closed idle

            std::unique_ptr<juce::AudioProcessorEditor> window(plugin->createEditorIfNeeded());
            window->setTopLeftPosition(20, 20);
            window->addToDesktop(0);
            window->setVisible(true);
            runMessageLoop(1.0);
            figures.push_back(phase()); // open idle

            if (!clickScan(*window))
            {
                problem = "the click on SCAN AUDIO did not arm the scan";
                ok = false;
            }
            else
            {
                // The spectrogram history fills in about ten seconds; measure it full.
                runMessageLoop(11.0);
                figures.push_back(phase()); // open listening

                window->setVisible(false);
                tambrelo::test::flushWindowSystem();
                figures.push_back(phase()); // hidden listening

                window.reset();
                figures.push_back(phase()); // closed listening
            }
            window.reset();
            runMessageLoop(0.2);
        }
        plugin->releaseResources();
        plugin.reset();
        runMessageLoop(0.2);
        return ok;
    }

private:
    PhaseFigures phase()
    {
        runMessageLoop(options.settle);
        std::fprintf(stderr, "  %s from %.1f s\n", phaseNames[measured++], wallSeconds() - started);
        const double wall0 = wallSeconds();
        const double cpu0 = processCpuSeconds();
        const double server0 = xServerCpuSeconds(xServerPid);
        const double wakeups0 = ProcessCounters::threadWakeups();
        const double thread0 = ProcessCounters::threadCpuSeconds();
        const double processWakeups0 = ProcessCounters::processWakeups();
        const double instructions0 = counters.instructions();
        runMessageLoop(options.seconds);
        const double wall = wallSeconds() - wall0;
        const double cpu = processCpuSeconds() - cpu0;
        const double server = xServerCpuSeconds(xServerPid) - server0;

        PhaseFigures f;
        f.processPercent = 100.0 * cpu / wall;
        f.messageThreadWakeups = (ProcessCounters::threadWakeups() - wakeups0) / wall;
        f.messageThreadPercent = 100.0 * (ProcessCounters::threadCpuSeconds() - thread0) / wall;
        f.processWakeups = (ProcessCounters::processWakeups() - processWakeups0) / wall;
        if (instructions0 >= 0.0)
            f.instructions = (counters.instructions() - instructions0) / wall / 1.0e6;
        f.load = ProcessCounters::loadAverage();
        if (server0 >= 0.0)
            f.xServerPercent = 100.0 * server / wall;
        return f;
    }

    bool clickScan(juce::Component& window)
    {
        tambrelo::test::ScreenGrab screen;
        const auto scan = window.getScreenPosition() + scanButtonCentre;
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            tambrelo::test::xdotool(
                {"mousemove", juce::String(scan.x), juce::String(scan.y), "click", "1"},
                runMessageLoopALittle);
            runMessageLoop(0.3);
            if (tambrelo::test::brightPixels(screen.grab(window.getScreenBounds()), statusLine) >
                20)
            {
                parkPointer();
                return true;
            }
        }
        return false;
    }

    const Options& options;
    int xServerPid;
    const ProcessCounters& counters;
    Transport transport;
    const double started = wallSeconds();
    int measured = 0;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// A benchmark's name with its case (its argument) but without its run settings
// ("BM_PaintReadyEditor/317000/min_time:2.000" is "BM_PaintReadyEditor/317000").
juce::String benchmarkCaseName(const juce::String& name)
{
    juce::StringArray parts;
    for (const auto& part : juce::StringArray::fromTokens(name, "/", ""))
        if (!part.containsChar(':'))
            parts.add(part);
    return parts.joinIntoString("/");
}

// The editor benchmark's paint times (ms per frame), by benchmark case.
std::map<juce::String, double> editorBenchmarkFrameTimes()
{
    std::map<juce::String, double> times;
    juce::ChildProcess process;
    if (!process.start(juce::StringArray{TAMBRELO_EDITOR_BENCHMARK, "--benchmark_format=json"},
                       juce::ChildProcess::wantStdOut))
        return times;
    const auto output = process.readAllProcessOutput();
    const auto json = juce::JSON::parse(output.fromFirstOccurrenceOf("{", true, false));
    if (const auto* list = json["benchmarks"].getArray())
        for (const auto& b : *list)
            times[benchmarkCaseName(b["name"].toString())] = static_cast<double>(b["frame_ms"]);
    return times;
}

juce::String figure(double percent)
{
    return percent < 0.0 ? juce::String("    -") : juce::String(percent, 2).paddedLeft(' ', 5);
}

// The median over the runs of one figure of one phase; -1 (unknown) when no run knows it.
double phaseMedian(const std::vector<std::vector<PhaseFigures>>& runs, int p,
                   double PhaseFigures::*field)
{
    std::vector<double> values;
    for (const auto& run : runs)
        if (run[static_cast<size_t>(p)].*field >= 0.0)
            values.push_back(run[static_cast<size_t>(p)].*field);
    return values.empty() ? -1.0 : median(values);
}

int runAll(const Options& options, const ProcessCounters& counters)
{
    const int serverPid = xServerProcessId();
    std::vector<std::vector<PhaseFigures>> runs;
    for (int r = 0; r < options.runs; ++r)
    {
        std::vector<PhaseFigures> figures;
        juce::String problem;
        std::printf("run %d of %d...\n", r + 1, options.runs);
        std::fflush(stdout);
        if (!Run(options, serverPid, counters).measure(figures, problem))
        {
            std::fprintf(stderr, "run %d failed: %s\n", r + 1, problem.toRawUTF8());
            return 1;
        }
        runs.push_back(figures);
    }

    std::printf("\nprocess CPU (user + sys) as %% of one core; %.0f s per phase, %d runs, "
                "48 kHz / 512-sample blocks, 120 BPM playing\n\n",
                options.seconds, options.runs);
    std::printf("%-18s", "phase");
    for (int r = 0; r < options.runs; ++r)
        std::printf("  run %d", r + 1);
    std::printf("  median  X server (median)\n");

    std::vector<double> medians(phaseCount, 0.0);
    for (int p = 0; p < phaseCount; ++p)
    {
        std::vector<double> process, server;
        std::printf("%-18s", phaseNames[p]);
        for (const auto& run : runs)
        {
            std::printf("  %s", figure(run[static_cast<size_t>(p)].processPercent).toRawUTF8());
            process.push_back(run[static_cast<size_t>(p)].processPercent);
            if (run[static_cast<size_t>(p)].xServerPercent >= 0.0)
                server.push_back(run[static_cast<size_t>(p)].xServerPercent);
        }
        medians[static_cast<size_t>(p)] = median(process);
        std::printf("   %s   %s\n", figure(medians[static_cast<size_t>(p)]).toRawUTF8(),
                    figure(server.empty() ? -1.0 : median(server)).toRawUTF8());
    }

    std::printf("\nopen idle above closed idle:           %+.2f %%\n", medians[1] - medians[0]);
    std::printf("open listening above closed listening: %+.2f %%\n", medians[2] - medians[4]);
    std::printf("hidden listening above closed listening: %+.2f %%\n", medians[3] - medians[4]);

    // The message thread's CPU (where the editor runs; neither the audio thread nor the
    // framework's own message thread of a closed plug-in) and figures that the machine's load
    // does not change, medians over the runs.
    std::printf("\n%-18s  %14s  %14s  %14s  %17s  %12s\n", "phase", "message thread",
                "message thread", "whole process", "user instructions", "load (1 min)");
    std::printf("%-18s  %14s  %14s  %14s  %17s\n", "", "CPU %", "wakes/s", "wakes/s", "M/s");
    std::vector<double> threadCpu(phaseCount), wakeups(phaseCount), processWakeups(phaseCount),
        instructions(phaseCount);
    for (int p = 0; p < phaseCount; ++p)
    {
        const auto i = static_cast<size_t>(p);
        threadCpu[i] = phaseMedian(runs, p, &PhaseFigures::messageThreadPercent);
        wakeups[i] = phaseMedian(runs, p, &PhaseFigures::messageThreadWakeups);
        processWakeups[i] = phaseMedian(runs, p, &PhaseFigures::processWakeups);
        instructions[i] = phaseMedian(runs, p, &PhaseFigures::instructions);
        std::printf("%-18s  %14.2f  %14.1f  %14.1f  %17s  %12.2f\n", phaseNames[p], threadCpu[i],
                    wakeups[i], processWakeups[i],
                    instructions[i] < 0.0 ? "-" : juce::String(instructions[i], 2).toRawUTF8(),
                    phaseMedian(runs, p, &PhaseFigures::load));
    }
    const auto above = [&](const char* what, size_t p, size_t base)
    {
        std::printf("%-41s message thread %+6.2f %% CPU, %+7.1f wakes/s; process %+7.1f wakes/s",
                    what, threadCpu[p] - threadCpu[base], wakeups[p] - wakeups[base],
                    processWakeups[p] - processWakeups[base]);
        if (instructions[p] >= 0.0 && instructions[base] >= 0.0)
            std::printf(", %+.2f M instructions/s", instructions[p] - instructions[base]);
        std::printf("\n");
    };
    above("open idle above closed idle:", 1, 0);
    above("open listening above closed listening:", 2, 4);
    above("hidden listening above closed listening:", 3, 4);

    if (options.benchmark)
    {
        std::printf("\neditor benchmark (tambrelo_editor_benchmark), ms per frame:\n");
        for (const auto& [name, ms] : editorBenchmarkFrameTimes())
            std::printf("  %-40s %8.3f ms\n", name.toRawUTF8(), ms);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Before the framework or the plug-in starts a thread, so that it counts them all.
    const ProcessCounters counters;
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        const bool hasValue = i + 1 < argc;
        const juce::String value = hasValue ? juce::String(argv[i + 1]) : juce::String();
        juce::String problem;
        bool read = true;
        if (arg == "--seconds" && hasValue)
        {
            const auto seconds =
                tambrelo::tools::numberOption(value, minPhaseSeconds, maxPhaseSeconds, problem);
            read = seconds.has_value();
            options.seconds = seconds.value_or(options.seconds);
        }
        else if (arg == "--settle" && hasValue)
        {
            const auto settle = tambrelo::tools::numberOption(value, 0.0, maxPhaseSeconds, problem);
            read = settle.has_value();
            options.settle = settle.value_or(options.settle);
        }
        else if (arg == "--runs" && hasValue)
        {
            const auto runs = tambrelo::tools::integerOption(value, 1, maxRuns, problem);
            read = runs.has_value();
            options.runs = runs.value_or(options.runs);
        }
        else if (arg == "--bundle" && hasValue)
            options.bundle = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        else if (arg == "--no-benchmark")
        {
            options.benchmark = false;
            continue;
        }
        else
        {
            std::fprintf(stderr, "usage: tambrelo-editor-cpu [--seconds N] [--runs N] [--settle N] "
                                 "[--bundle DIR] [--no-benchmark]\n");
            return 2;
        }
        if (!read)
        {
            std::fprintf(stderr, "tambrelo-editor-cpu: cannot read %s %s: %s\n", arg.toRawUTF8(),
                         value.toRawUTF8(), problem.toRawUTF8());
            return 2;
        }
        ++i;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const Wakeup wakeup;
    if (!tambrelo::test::ScreenGrab().isOpen())
    {
        std::fprintf(stderr, "needs an X display (run it under xvfb-run)\n");
        return 1;
    }
    return runAll(options, counters);
}
