// Writes the synthetic demo song as a WAV capture for the tools' cross-platform tests:
//   tambrelo_write_demo_song FILE.wav BPM BARS SAMPLE_RATE
#include "engine/model/HostMusicalBounds.h"
#include "tools/common/ToolOptions.h"
#include "tools/scan-song/DemoSong.h"

#include <cstdio>

namespace
{
// A few minutes at most, at the rates audio is recorded at.
constexpr int maxBars = 1000;
constexpr double minSampleRate = 8000.0;
constexpr double maxSampleRate = 384000.0;
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 5)
    {
        std::fputs("usage: tambrelo_write_demo_song FILE.wav BPM BARS SAMPLE_RATE\n", stderr);
        return 2;
    }
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    juce::String problem;
    const auto bpm = tambrelo::tools::numberOption(argv[2], 1.0, tambrelo::maxHostBpm, problem);
    const auto bars =
        bpm ? tambrelo::tools::integerOption(argv[3], 1, maxBars, problem) : std::nullopt;
    const auto sampleRate =
        bars ? tambrelo::tools::numberOption(argv[4], minSampleRate, maxSampleRate, problem)
             : std::nullopt;
    if (!sampleRate)
    {
        std::fprintf(stderr, "tambrelo_write_demo_song: BPM, BARS or SAMPLE_RATE %s\n",
                     problem.toRawUTF8());
        return 2;
    }
    const auto song = tambrelo::demo::synthesiseDemoSong(*sampleRate, {*bpm, *bars});
    return tambrelo::demo::writeStereoWav(song, *sampleRate, file) ? 0 : 1;
}
