// Scans a song the way a host would, with no display: creates the processor, prepares it,
// presses SCAN AUDIO, plays the song through processBlock in host-sized blocks, each read from
// the file as it is played, with a play head that reports playing at the given tempo and metre,
// stops the transport at the song's end or once the capture has ended, runs the message loop
// until the generation job has finished, and writes the generated MIDI file to a path of the
// user's (never over the song). Shows the status text whenever a look finds a new one, then the
// arrangement report. It looks after each block and each message it runs, so a status that holds
// until the tool acts again (armed, listening, analyzing, the job's outcome) always shows; the job
// thread's stages can be over between two looks and then do not.

#include "engine/analysis/CheckedAudioReader.h"
#include "engine/files/UserFile.h"
#include "engine/model/FillStyle.h"
#include "engine/model/HostMusicalBounds.h"
#include "engine/model/NumberReading.h"
#include "processor/PluginProcessor.h"
#include "processor/state/FillStyleTable.h"
#include "tools/common/SameFile.h"
#include "tools/common/SystemPath.h"
#include "tools/common/ToolArguments.h"
#include "tools/common/ToolOptions.h"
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
    "  --help, -h          this text\n"
    "  --input FILE.wav    the song to scan (default: a built-in demo song of 64 seconds)\n"
    "  --bpm N             tempo the host reports (default 120)\n"
    "  --metre N/D         time signature the host reports (default 4/4)\n"
    "  --feel NAME         pop, edm, house, trap, acoustic or synthpop (default edm)\n"
    "  --space N --rise N --impact N --movement N --tightness N --fills N\n"
    "                      the six behaviour controls, 0..10 (default 5)\n"
    "  --fill-style NAME   Classic, Syncopated, Tom Fill, Snare Build or Drum Stop, or 0..4\n"
    "  --block N           samples per host block (default 512)\n"
    "  --output FILE.mid   where the drum part goes (default tambrelo-drums.mid; never the\n"
    "                      song itself)\n";

constexpr int defaultBlockSize = 512;
constexpr int maxBlockSize = 65536;
constexpr int readAheadFrames = 4 * maxBlockSize; // 2 MB of stereo floats
constexpr double minControl = 0.0;
constexpr double maxControl = 10.0;
constexpr double demoSampleRate = 44100.0;
constexpr int jobTimeoutMs = 10 * 60 * 1000;
constexpr const char* defaultOutputName = "tambrelo-drums.mid";

struct Options
{
    juce::File input; // none: the demo song
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    juce::String feel{"edm"};
    tambrelo::DspControls controls;
    int blockSize = defaultBlockSize;
    juce::File output; // none: defaultOutputName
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
        juce::String why;
        const auto refuse = [&]
        {
            problem = "cannot read " + name + " " + value + ": " + why;
            return std::nullopt;
        };

        if (name == "--input" || name == "--output")
        {
            const auto file = tambrelo::tools::systemFile(value, problem);
            if (!file)
                return std::nullopt;
            (name == "--input" ? options.input : options.output) = *file;
        }
        else if (name == "--feel")
            options.feel = value;
        else if (name == "--bpm")
        {
            // What a host may report: above 0 and at most its fastest. One slower than a MIDI
            // file can hold is the processor's to treat as missing, as it is from a host.
            const auto bpm = tambrelo::tools::numberOption(value, 0.0, tambrelo::maxHostBpm, why);
            if (bpm && *bpm <= 0.0)
                why = "not above 0";
            if (!bpm || *bpm <= 0.0)
                return refuse();
            options.bpm = *bpm;
        }
        else if (name == "--metre")
        {
            why = "not N/D";
            const auto n =
                value.containsChar('/')
                    ? tambrelo::tools::integerOption(value.upToFirstOccurrenceOf("/", false, false),
                                                     1, tambrelo::maxMetreNumerator, why)
                    : std::nullopt;
            const auto d =
                n ? tambrelo::tools::integerOption(value.fromFirstOccurrenceOf("/", false, false),
                                                   1, tambrelo::maxMetreDenominator, why)
                  : std::nullopt;
            if (!d)
                return refuse();
            options.numerator = *n;
            options.denominator = *d;
        }
        else if (name == "--block")
        {
            const auto size = tambrelo::tools::integerOption(value, 1, maxBlockSize, why);
            if (!size)
                return refuse();
            options.blockSize = *size;
        }
        else if (name == "--fill-style")
        {
            const auto id = tambrelo::tools::integerOption(value, tambrelo::FillStyle::classic,
                                                           tambrelo::FillStyle::drumStop, why);
            if (id)
                options.controls.fillStyle = *id;
            else if (tambrelo::fillStyleToName(tambrelo::fillStyleFromName(value))
                         .equalsIgnoreCase(value.trim()))
                options.controls.fillStyle = tambrelo::fillStyleFromName(value);
            else if (tambrelo::wholeFiniteNumber(value))
                return refuse();
            else
            {
                why = "no fill style of that name";
                return refuse();
            }
        }
        else
        {
            bool known = false;
            for (int c = 0; c < 6; ++c)
                if (name == controlNames[c])
                {
                    const auto control =
                        tambrelo::tools::numberOption(value, minControl, maxControl, why);
                    if (!control)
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
    // Resolved as the name given would be: in a folder whose path is not text it is refused,
    // rather than written to a look-alike of it.
    if (options.output == juce::File())
    {
        const auto file = tambrelo::tools::systemFile(defaultOutputName, problem);
        if (!file)
            return std::nullopt;
        options.output = *file;
    }
    if (tambrelo::tools::isSameExistingFile(options.input, options.output))
    {
        problem = "the output " + options.output.getFullPathName() +
                  " is the song itself; give --output another file";
        return std::nullopt;
    }
    return options;
}

// The song as a host plays it: stereo blocks at its own rate, each read when it is played, so
// that a song of any length takes the memory of a block. The demo song is synthesised whole; it
// lasts demoSongSeconds at any tempo.
class Song
{
public:
    bool open(const Options& options, juce::String& problem)
    {
        if (options.input == juce::File())
        {
            rate = demoSampleRate;
            demo = tambrelo::demo::synthesiseDemoSong(rate, options.bpm,
                                                      tambrelo::demo::demoSongSeconds);
            length = demo.getNumSamples();
            print("Song: the built-in demo, " + juce::String((double)length / rate, 1) +
                  " seconds at " + juce::String((int)rate) + " Hz");
            return true;
        }

        // The header's sizes are checked against the file: the length is what it really holds.
        reader = tambrelo::createCheckedAudioReader(options.input);
        if (reader == nullptr || reader->numChannels < 1 || reader->sampleRate <= 0.0 ||
            reader->lengthInSamples < 1)
        {
            problem = "cannot read the audio file " + options.input.getFullPathName();
            return false;
        }
        rate = reader->sampleRate;
        length = reader->lengthInSamples;
        print("Song: " + options.input.getFileName() + ", " +
              juce::String((double)length / rate, 1) + " seconds at " + juce::String((int)rate) +
              " Hz");
        return true;
    }

    double sampleRate() const { return rate; }
    juce::int64 numSamples() const { return length; }

    // Up to n samples from `position` into the first two channels of `block`; n is at most
    // maxBlockSize, and the blocks follow one another. The number of samples given: fewer than
    // n once the file has shrunk since it was opened, as the song then ends where its audio
    // ends now (numSamples() says where).
    int play(juce::AudioBuffer<float>& block, juce::int64 position, int n)
    {
        if (reader == nullptr)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom(c, 0, demo, c, (int)position, n);
            return n;
        }
        // Read ahead in large pieces: one file read per block would cost more than the block.
        if (position < aheadStart || position + n > aheadStart + ahead.getNumSamples())
        {
            // A read past the end of a file that shrank fails and lowers the reader's length to
            // what is still there: that much is read again.
            bool read = false;
            while (!read && position < length)
            {
                const auto frames =
                    (int)juce::jmin((juce::int64)readAheadFrames, length - position);
                ahead.setSize(2, frames, false, false, true);
                // Mono plays on both channels.
                read = reader->read(&ahead, 0, frames, position, true, true);
                if (!read && reader->lengthInSamples >= length)
                    break;
                length = juce::jmin(length, reader->lengthInSamples);
            }
            if (!read)
            {
                ahead.clear();
                length = juce::jmin(length, position);
            }
            aheadStart = position;
        }
        n = (int)juce::jlimit((juce::int64)0, (juce::int64)n, length - position);
        for (int c = 0; c < 2; ++c)
            block.copyFrom(c, 0, ahead, c, (int)(position - aheadStart), n);
        return n;
    }

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> demo, ahead;
    juce::int64 aheadStart = 0;
    double rate = 0.0;
    juce::int64 length = 0;
};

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

// Armed or listening: the capture has not ended.
bool isCapturing(const tambrelo::UiSnapshot& snapshot)
{
    const auto state = static_cast<tambrelo::CaptureState>(snapshot.state);
    return state == tambrelo::CaptureState::armed || state == tambrelo::CaptureState::listening;
}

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
    juce::String problem;
    if (!tambrelo::userFileTarget(options.output, problem))
    {
        fail("the output " + problem + "; give --output another file");
        return 2;
    }

    Song song;
    if (!song.open(options, problem))
        return fail(problem);
    const double rate = song.sampleRate();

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
    juce::int64 position = 0;
    bool capturing = true;
    // Once the capture has ended (its buffer full, a long silence) the rest of the song changes
    // nothing, and a user would stop the transport.
    const auto openedLength = song.numSamples();
    for (; capturing && position < song.numSamples(); position += options.blockSize)
    {
        int n = (int)juce::jmin((juce::int64)options.blockSize, song.numSamples() - position);
        block.setSize(block.getNumChannels(), n, false, false, true);
        block.clear();
        n = song.play(block, position, n);
        if (n == 0)
            break;
        block.setSize(block.getNumChannels(), n, true, false, true);
        playHead.setPlaying(true, position);
        processor.processBlock(block, midi);
        capturing = isCapturing(showStatus());
    }
    if (song.numSamples() < openedLength)
    {
        position = song.numSamples();
        print("Song: the file could be read only to " + juce::String((double)position / rate, 1) +
              " seconds (it was cut short while it played); the song ends there");
    }

    // The host stops: the next block ends the capture.
    playHead.setPlaying(false, position);
    block.clear();
    processor.processBlock(block, midi);

    // A capture that is still waiting (a silent song) or too short to end on the stop would
    // wait for ever: the user presses SCAN AUDIO again, as in the editor, and sees why.
    if (isCapturing(showStatus()))
        processor.stopCapture();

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

    // What the editor's SAVE MIDI... writes, and how.
    juce::MemoryBlock part;
    if (!processor.readGeneratedMidi(part))
        return fail("the generated MIDI file could not be read");
    const auto folder = options.output.getParentDirectory().createDirectory();
    if (folder.failed())
        return fail("could not write " + options.output.getFullPathName() + ": " +
                    folder.getErrorMessage());
    if (!tambrelo::writeUserFile(options.output, part, problem))
        return fail(problem);

    showReport(snapshot.report);
    print("");
    print("MIDI file: " + options.output.getFullPathName());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    juce::String problem;
    const auto args = tambrelo::tools::toolArguments(argc, argv, problem);
    if (!args)
    {
        std::fprintf(stderr, "tambrelo-scan-song: %s\n", problem.toRawUTF8());
        return 2;
    }

    const auto options = parse(*args, problem);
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
