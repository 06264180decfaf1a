// Times the capture analysis of a generated song-length capture against merely reading the
// same file through the same JUCE reader, bar by bar, and prints both and their ratio.
//
//   tambrelo_engine_benchmark [--seconds S] [--runs N]

#include "engine/analysis/CaptureAnalysis.h"
#include "tools/common/ToolOptions.h"
#include "tools/engine-benchmark/PipelineBenchmark.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace
{

// With the 128 bpm used below, a beat is 48000 × 60 / 128 = 22500 samples and a 4/4 bar 90000.
constexpr double sampleRate = 48000.0;
// What a run can be asked for: a capture of a second to an hour, up to 1000 runs.
constexpr double minCaptureSeconds = 1.0;
// These bounds go to the option readers in main, and a value outside them ends the program with
// status 2 before any file is made.
constexpr double maxCaptureSeconds = 3600.0;
constexpr int maxRuns = 1000;
// Samples written per call; 300 s is 14,400,000 samples, so 3515 full blocks and a last one of
// 2560.
constexpr int writeBlock = 4096;

// Quiet, loud and broken-down passages of a drum-like pulse over noise, written as the
// processor writes captures: mono 16-bit PCM.
bool writeCapture(const juce::File& file, double seconds)
{
    // Removing any old file first makes the new stream begin on an empty file rather than after
    // earlier content.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), sampleRate, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer took ownership of the stream only once it was created, so the unique_ptr lets go
    // only now; on failure it still frees the stream.
    stream.release();

    const auto total = static_cast<juce::int64>(seconds * sampleRate);
    const double beat = sampleRate * 60.0 / 128.0;
    // A fixed seed makes every run write the same noise, so timings compare like with like.
    juce::Random random(42);
    juce::AudioBuffer<float> block(1, writeBlock);
    for (juce::int64 done = 0; done < total; done += writeBlock)
    {
        const int n = static_cast<int>(std::min<juce::int64>(writeBlock, total - done));
        auto* out = block.getWritePointer(0);
        for (int i = 0; i < n; ++i)
        {
            const auto t = static_cast<double>(done + i);
            const double bar = t / (4.0 * beat);
            // Of every 32 bars the first 8 play at 0.15 and the other 24 at 0.6, giving the
            // analysis quiet and loud passages to tell apart.
            const double level = std::fmod(bar, 32.0) < 8.0 ? 0.15 : 0.6;
            const double sinceBeat = std::fmod(t, beat) / sampleRate;
            // A 55 Hz sine restarting on each beat and decaying with time since the beat.
            const double kick = std::exp(-sinceBeat * 18.0) *
                                std::sin(2.0 * juce::MathConstants<double>::pi * 55.0 * sinceBeat);
            const double noise = (random.nextDouble() * 2.0 - 1.0) * 0.25;
            out[i] = static_cast<float>(level * (0.7 * kick + noise));
        }
        if (!writer->writeFromAudioSampleBuffer(block, 0, n))
            return false;
    }
    return true;
}

// Reads the whole file bar by bar into one bar-sized buffer, as the analysis does.
double bareRead(const juce::File& file, const tambrelo::HostMusicalContext& context)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    // An unreadable file costs only the open, and its time is still reported.
    if (reader == nullptr)
        return 0.0;
    const auto perBar = static_cast<juce::int64>(
        std::llround(tambrelo::secondsPerBar(context) * reader->sampleRate));
    // A mono capture reads one channel, and a file with more than two is read as two.
    const int channels = std::clamp(static_cast<int>(reader->numChannels), 1, 2);
    juce::AudioBuffer<float> buffer(channels, static_cast<int>(perBar));
    double touched = 0.0;
    for (juce::int64 start = 0; start < reader->lengthInSamples; start += perBar)
    {
        const int n = static_cast<int>(std::min(perBar, reader->lengthInSamples - start));
        // Without reallocating, the buffer is resized to this bar's length, which is shorter only
        // for the last bar.
        buffer.setSize(channels, n, false, true, true);
        reader->read(buffer.getArrayOfWritePointers(), channels, start, n);
        // Summing one sample of each bar makes the result depend on every read, and main stores it
        // in a volatile sink so the reads are kept.
        touched += buffer.getSample(0, n - 1);
    }
    return touched;
}

double bestSeconds(int runs, const std::function<void()>& work)
{
    // Runs are at least 1 after option parsing, so this start value is never returned.
    double best = 1.0e9;
    for (int run = 0; run < runs; ++run)
    {
        const auto begin = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        best = std::min(best, took.count());
    }
    return best;
}

// The process's peak resident memory in MiB, where the platform tells it (Linux).
double peakResidentMiB()
{
    const auto status = juce::File("/proc/self/status").loadFileAsString();
    const auto line = status.fromFirstOccurrenceOf("VmHWM:", false, false)
                          .upToFirstOccurrenceOf("\n", false, false);
    // Where the field is missing the line is empty and reads as 0, which main takes as no figure.
    return line.trim().getDoubleValue() / 1024.0; // reported in kB
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 300.0;
    int runs = 5;
    // Options come as name and value pairs; a name with no value gets an empty value, which its
    // reader is left to reject.
    for (int i = 1; i < argc; i += 2)
    {
        const juce::String name(argv[i]);
        const juce::String value = i + 1 < argc ? juce::String(argv[i + 1]) : juce::String();
        juce::String problem;
        std::optional<double> read;
        if (name == "--seconds")
            read =
                tambrelo::tools::numberOption(value, minCaptureSeconds, maxCaptureSeconds, problem);
        else if (name == "--runs")
            read = tambrelo::tools::integerOption(value, 1, maxRuns, problem);
        else
            problem = "unknown option (--seconds N, --runs N)";
        // An unknown name leaves `read` empty, so it fails here too.
        if (!read)
        {
            std::fprintf(stderr, "tambrelo_engine_benchmark: cannot read %s %s: %s\n",
                         name.toRawUTF8(), value.toRawUTF8(), problem.toRawUTF8());
            return 2;
        }
        if (name == "--seconds")
            seconds = *read;
        else
            runs = static_cast<int>(*read);
    }

    // A random suffix keeps concurrent runs out of each other's folders.
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("tambrelo-engine-benchmark-" +
                                          juce::String::toHexString(juce::Random().nextInt()));
    folder.createDirectory();
    const auto file = folder.getChildFile("capture.wav");
    if (!writeCapture(file, seconds))
    {
        std::fprintf(stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
        folder.deleteRecursively();
        return 1;
    }

    // 128 bpm in 4/4, the same tempo the capture was written at.
    const tambrelo::HostMusicalContext context{true, 128.0, true, 4, 4};
    const tambrelo::DspControls controls;
    tambrelo::LocalAnalysisResult result;
    // Volatile so the summed reads cannot be dropped as unused.
    volatile double sink = 0.0;

    // One warm-up of each so that both start from the page cache.
    sink = sink + bareRead(file, context);
    result = tambrelo::analyseCaptureLocally(file, context, controls);

    const double readTime = bestSeconds(runs, [&] { sink = sink + bareRead(file, context); });
    const double analysisTime = bestSeconds(
        runs, [&] { result = tambrelo::analyseCaptureLocally(file, context, controls); });

    std::printf("capture: %.0f s, %.0f Hz, mono 16-bit, %d bars (best of %d runs)\n", seconds,
                sampleRate, result.bars, runs);
    std::printf("bare read:  %8.4f s\n", readTime);
    std::printf("analysis:   %8.4f s\n", analysisTime);
    // Guards against dividing by a zero read time.
    std::printf("ratio:      %8.2f x\n", analysisTime / std::max(readTime, 1.0e-9));
    std::printf("status:     %s\n", result.statusText.toRawUTF8());
    // The pipeline times are printed as multiples of this read time.
    printPipelineTimes(file, context, runs, readTime);
    if (const double peakMiB = peakResidentMiB(); peakMiB > 0.0)
        std::printf(
            "peak resident memory of the whole run: %.1f MiB (the capture as floats: %.1f MiB)\n",
            peakMiB, seconds * sampleRate * sizeof(float) / (1024.0 * 1024.0));

    folder.deleteRecursively();
    return result.usedFallback ? 1 : 0; // a capture of 10 s or more must be analysed
}
