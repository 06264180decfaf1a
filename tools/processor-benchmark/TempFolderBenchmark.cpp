// The cost of claiming a capture WAV's name in a shared temporary folder (as /tmp) where another
// user has taken the user's folder name and made `lookAlikes` folders named like it
// ("QuorvalentCadrillo-<uid>-<n>"); run as root, they are given to the user nobody. Each claim
// runs on the message thread when a capture ends and when a drag starts, so its cost must not
// grow with what others make.
//
//   tambrelo_processor_benchmark --benchmark_filter=claim

#include "processor/files/TempFiles.h"

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace
{

constexpr uid_t otherUser = 65534;

std::string pathOf(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

void claimBesideLookAlikes(benchmark::State& state)
{
    const auto scratch = juce::File::getSpecialLocation(juce::File::tempDirectory)
                             .getChildFile("tambrelo_benchmark_" + juce::Uuid().toString());
    const auto shared = scratch.getChildFile("shared");
    shared.createDirectory();
    ::chmod(pathOf(shared).c_str(), 01777);
    // Where the user's files go when the folder's name is taken.
    ::setenv("XDG_CACHE_HOME", pathOf(scratch.getChildFile("cache")).c_str(), 1);

    const auto stem = pathOf(shared) + "/QuorvalentCadrillo-" + std::to_string(::geteuid());
    shared.getChildFile(juce::String(stem).fromLastOccurrenceOf("/", false, false))
        .replaceWithText("taken");
    const auto lookAlikes = state.range(0);
    for (long long i = 0; i < lookAlikes; ++i)
    {
        const auto name = stem + "-" + std::to_string(i);
        if (::mkdir(name.c_str(), 0700) == 0 && ::geteuid() == 0)
            ::chown(name.c_str(), otherUser, otherUser);
    }

    for (auto _ : state)
    {
        const auto wav = tambrelo::makeTempCaptureFileIn(shared, ".wav");
        state.PauseTiming();
        wav.deleteFile();
        state.ResumeTiming();
    }
    state.counters["lookAlikes"] = static_cast<double>(lookAlikes);

    ::unsetenv("XDG_CACHE_HOME");
    scratch.deleteRecursively();
}

BENCHMARK(claimBesideLookAlikes)
    ->ArgName("lookAlikes")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(200000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
