// Writes the synthetic demo song as a WAV capture for the tools' cross-platform tests:
//   tambrelo_write_demo_song FILE.wav BPM BARS SAMPLE_RATE
#include "tools/scan-song/DemoSong.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 5)
    {
        std::fputs("usage: tambrelo_write_demo_song FILE.wav BPM BARS SAMPLE_RATE\n", stderr);
        return 2;
    }
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const double bpm = juce::String(argv[2]).getDoubleValue();
    const int bars = juce::String(argv[3]).getIntValue();
    const double sampleRate = juce::String(argv[4]).getDoubleValue();
    if (bpm <= 0.0 || bars <= 0 || sampleRate <= 0.0)
    {
        std::fputs("tambrelo_write_demo_song: BPM, BARS and SAMPLE_RATE must be positive\n",
                   stderr);
        return 2;
    }
    const auto song = tambrelo::demo::synthesiseDemoSong(sampleRate, {bpm, bars});
    return tambrelo::demo::writeStereoWav(song, sampleRate, file) ? 0 : 1;
}
