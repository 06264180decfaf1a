// Scans a song the way a host would, with no display: creates the processor, prepares it,
// presses SCAN AUDIO, streams the song through processBlock in host-sized blocks with a play
// head that reports playing at the given tempo and metre, stops the transport, runs the message
// loop until the generation job has finished, and copies the generated MIDI file to a path of
// the user's. Shows the status text whenever a look finds a new one, then the arrangement
// report. It looks after each block and each message it runs, so a status that holds until the
// tool acts again (armed, listening, analyzing, the job's outcome) always shows; the job
// thread's stages can be over between two looks and then do not.

#include "engine/analysis/CheckedAudioReader.h"
#include "engine/model/HostMusicalBounds.h"
#include "processor/PluginProcessor.h"
#include "processor/job/MidiDragCopy.h"
#include "processor/state/FillStyleTable.h"
#include "tools/scan-song/DemoSong.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <optional>

namespace juce
{
// One step of the Linux message loop (juce_events); this tool runs the loop itself.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{

constexpr const char* usageText =
    "usage: tambrelo-scan-song [options]\n"
    "  --input FILE.wav    the song to scan (default: a built-in demo song of 64 seconds)\n"
    "  --bpm N             tempo the host reports (default 120)\n"
    "  --metre N/D         time signature the host reports (default 4/4)\n"
    "  --feel NAME         pop, edm, house, trap, acoustic or synthpop (default edm)\n"
    "  --space N --rise N --impact N --movement N --tightness N --fills N\n"
    "                      the six behaviour controls, 0..10 (default 5)\n"
    "  --fill-style NAME   Classic, Syncopated, Tom Fill, Snare Build or Drum Stop, or 0..4\n"
    "  --block N           samples per host block (default 512)\n"
    "  --output FILE.mid   where the drum part goes (default tambrelo-drums.mid)\n";

constexpr int defaultBlockSize = 512;
constexpr double demoSampleRate = 44100.0;
constexpr int jobTimeoutMs = 10 * 60 * 1000;

struct Options
{
    juce::File input; // none: the demo song
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    juce::String feel{"edm"};
    tambrelo::DspControls controls;
    int blockSize = defaultBlockSize;
    juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile("tambrelo-drums.mid");
};

void print(const juce::String& text)
{
    std::fputs((text + "\n").toRawUTF8(), stdout);
    std::fflush(stdout);
}

int fail(const juce::String& message)
{
    std::fprintf(stderr, "tambrelo-scan-song: %s\n", message.toRawUTF8());
    return 1;
}

// The whole text as a finite number; nothing for anything else.
std::optional<double> number(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (!trimmed.containsAnyOf("0123456789") || !trimmed.containsOnly("0123456789.+-eE"))
        return std::nullopt;
    auto rest = trimmed.getCharPointer();
    const double value = juce::CharacterFunctions::readDoubleValue(rest);
    if (!rest.isEmpty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Options> parse(const juce::StringArray& args, juce::String& problem)
{
    Options options;
    float tambrelo::DspControls::*const controlFields[] = {
        &tambrelo::DspControls::breakSensitivity, &tambrelo::DspControls::buildSensitivity,
        &tambrelo::DspControls::dropSensitivity,  &tambrelo::DspControls::creativity,
        &tambrelo::DspControls::stability,        &tambrelo::DspControls::fillFrequency};
    const char* const controlNames[] = {"--space",    "--rise",      "--impact",
                                        "--movement", "--tightness", "--fills"};

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& name = args[i];
        if (name == "--help" || name == "-h")
        {
            problem = {};
            return std::nullopt;
        }
        if (i + 1 >= args.size())
        {
            problem = name + " needs a value";
            return std::nullopt;
        }
        const auto value = args[++i];
        const auto refuse = [&]
        {
            problem = "cannot read " + name + " " + value;
            return std::nullopt;
        };

        if (name == "--input")
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        else if (name == "--output")
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        else if (name == "--feel")
            options.feel = value;
        else if (name == "--bpm")
        {
            const auto bpm = number(value);
            if (!bpm || !tambrelo::isUsableHostTempo(*bpm))
                return refuse();
            options.bpm = *bpm;
        }
        else if (name == "--metre")
        {
            const auto n = number(value.upToFirstOccurrenceOf("/", false, false));
            const auto d = number(value.fromFirstOccurrenceOf("/", false, false));
            if (!n || !d || *n < 1 || *n > tambrelo::maxMetreNumerator || *d < 1 ||
                *d > tambrelo::maxMetreDenominator)
                return refuse();
            options.numerator = (int)*n;
            options.denominator = (int)*d;
        }
        else if (name == "--block")
        {
            const auto size = number(value);
            if (!size || *size < 1 || *size > 65536)
                return refuse();
            options.blockSize = (int)*size;
        }
        else if (name == "--fill-style")
        {
            const auto id = number(value);
            if (id && *id >= 0 && *id <= 4)
                options.controls.fillStyle = (int)*id;
            else if (tambrelo::fillStyleToName(tambrelo::fillStyleFromName(value))
                         .equalsIgnoreCase(value.trim()))
                options.controls.fillStyle = tambrelo::fillStyleFromName(value);
            else
                return refuse();
        }
        else
        {
            bool known = false;
            for (int c = 0; c < 6; ++c)
                if (name == controlNames[c])
                {
                    const auto control = number(value);
                    if (!control || *control < 0.0 || *control > 10.0)
                        return refuse();
                    options.controls.*controlFields[c] = (float)*control;
                    known = true;
                }
            if (!known)
            {
                problem = "unknown option " + name;
                return std::nullopt;
            }
        }
    }
    return options;
}

// The song as a host would play it: stereo at its own sample rate.
bool loadSong(const Options& options, juce::AudioBuffer<float>& song, double& rate,
              juce::String& problem)
{
    if (options.input == juce::File())
    {
        rate = demoSampleRate;
        song = tambrelo::demo::synthesiseDemoSong(rate, {options.bpm, 32});
        print("Song: the built-in demo, " + juce::String(song.getNumSamples() / rate, 1) +
              " seconds at " + juce::String((int)rate) + " Hz");
        return true;
    }

    // A song file's header sizes are checked first: the buffer is sized by what it really holds.
    const auto reader = tambrelo::createCheckedAudioReader(options.input);
    if (reader == nullptr || reader->numChannels < 1 || reader->sampleRate <= 0.0 ||
        reader->lengthInSamples < 1 || reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        problem = "cannot read the audio file " + options.input.getFullPathName();
        return false;
    }
    rate = reader->sampleRate;
    const int length = (int)reader->lengthInSamples;
    song.setSize(2, length);
    reader->read(&song, 0, length, 0, true, true); // a mono file plays on both channels
    print("Song: " + options.input.getFileName() + ", " + juce::String(length / rate, 1) +
          " seconds at " + juce::String((int)rate) + " Hz");
    return true;
}

// A play head that reports the transport and the tempo and metre of the options.
class ToolPlayHead : public juce::AudioPlayHead
{
public:
    explicit ToolPlayHead(const Options& options)
    {
        info.setBpm(options.bpm);
        info.setTimeSignature(TimeSignature{options.numerator, options.denominator});
    }

    juce::Optional<PositionInfo> getPosition() const override { return info; }

    void setPlaying(bool playing, juce::int64 samplePosition)
    {
        info.setIsPlaying(playing);
        info.setTimeInSamples(samplePosition);
    }

private:
    PositionInfo info;
};

void showReport(const tambrelo::ArrangementReport& report)
{
    print("");
    print("Arrangement report");
    print("  structure:    " + report.arrangementLine);
    print("  bar grid:     " + report.barGrid);
    print("  transitions:  " + report.transitions);
    print("  repetition:   " + report.repetition);
    juce::StringArray fills;
    fills.addLines(report.fills);
    for (int i = 0; i < fills.size(); ++i)
        print((i == 0 ? "  fills:        " : "                ") + fills[i]);
    print("  confidence:   " + report.confidence);
    print("  consistency:  " + juce::String(report.patternConsistency, 2));
}

int run(const Options& options)
{
    juce::AudioBuffer<float> song;
    double rate = 0.0;
    juce::String problem;
    if (!loadSong(options, song, rate, problem))
        return fail(problem);

    QuorvalentCadrilloAudioProcessor processor;
    ToolPlayHead playHead(options);
    processor.setPlayHead(&playHead);
    processor.setRateAndBufferSizeDetails(rate, options.blockSize);
    processor.prepareToPlay(rate, options.blockSize);

    juce::String shown;
    const juce::uint32 started = juce::Time::getMillisecondCounter();
    const auto showStatus = [&]
    {
        const auto snapshot = processor.getUiSnapshot();
        if (snapshot.statusText != shown)
        {
            shown = snapshot.statusText;
            const auto seconds = (juce::Time::getMillisecondCounter() - started) / 1000.0;
            print("[" + juce::String(seconds, 2).paddedLeft(' ', 6) + " s] " + shown);
        }
        return snapshot;
    };

    // SCAN AUDIO, as the editor does it.
    processor.setPreviewEngine();
    processor.startScan(options.feel, options.controls);
    showStatus();

    juce::AudioBuffer<float> block(processor.getTotalNumInputChannels(), options.blockSize);
    juce::MidiBuffer midi;
    playHead.setPlaying(true, 0);
    int position = 0;
    for (; position < song.getNumSamples(); position += options.blockSize)
    {
        const int n = juce::jmin(options.blockSize, song.getNumSamples() - position);
        block.setSize(block.getNumChannels(), n, false, false, true);
        block.clear();
        for (int c = 0; c < 2; ++c)
            block.copyFrom(c, 0, song, c, position, n);
        playHead.setPlaying(true, position);
        processor.processBlock(block, midi);
        showStatus();
    }

    // The host stops: the next block ends the capture.
    playHead.setPlaying(false, position);
    block.clear();
    processor.processBlock(block, midi);

    auto snapshot = showStatus();
    for (;;)
    {
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(2);
        snapshot = showStatus();
        const auto state = static_cast<tambrelo::CaptureState>(snapshot.state);
        if (state == tambrelo::CaptureState::ready || state == tambrelo::CaptureState::error ||
            state == tambrelo::CaptureState::idle)
            break;
        if (juce::Time::getMillisecondCounter() - started > (juce::uint32)jobTimeoutMs)
            return fail("the generation job did not finish");
    }
    processor.joinJobThread();
    snapshot = showStatus();
    processor.setPlayHead(nullptr);

    if (snapshot.state != static_cast<int>(tambrelo::CaptureState::ready))
        return fail("no MIDI file was generated");

    // The same copy that the editor's SAVE MIDI... makes, then the user's file.
    juce::File copy;
    if (!processor.prepareMidiDragFile(copy) ||
        !options.output.getParentDirectory().createDirectory() ||
        !tambrelo::copyFileCompletely(copy, options.output))
        return fail("could not write " + options.output.getFullPathName());

    showReport(snapshot.report);
    print("");
    print("MIDI file: " + options.output.getFullPathName());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

    juce::String problem;
    const auto options = parse(args, problem);
    if (!options)
    {
        if (problem.isNotEmpty())
            std::fprintf(stderr, "tambrelo-scan-song: %s\n\n", problem.toRawUTF8());
        std::fputs(usageText, problem.isEmpty() ? stdout : stderr);
        return problem.isEmpty() ? 0 : 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    return run(*options);
}
