// Runs the engine on a WAV file without a host: writes the drum part as a .mid file and prints
// the analysis, the sections and the arrangement report.

#include "engine/files/UserFile.h"
#include "engine/midi/NoteRendering.h"
#include "engine/model/FillStyle.h"
#include "engine/pipeline/GenerationPipeline.h"
#include "tools/common/SameFile.h"
#include "tools/common/SystemPath.h"
#include "tools/common/ToolArguments.h"
#include "tools/common/ToolOptions.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <optional>

namespace
{
using namespace tambrelo;

// Printed on stdout for --help, and on stderr after the reason for every refusal.
constexpr const char* usageText =
    "usage: tambrelo-arrange CAPTURE.wav [options]\n"
    "  --help, -h          this text\n"
    "  --bpm N             host tempo (default: none; without one, below 3.58 or above 999,\n"
    "                      the engine uses 128)\n"
    "  --metre N/D         host time signature (default: none, the engine uses 4/4; a\n"
    "                      numerator above 255, or a denominator that is not a power of two\n"
    "                      up to 256, counts as 4)\n"
    "  --feel NAME         pop, edm, house, trap, acoustic or synthpop (default edm)\n"
    "  --controls A,B,C,D,E,F\n"
    "                      SPACE, RISE, IMPACT, MOVEMENT, TIGHTNESS, FILLS, 0..10 (default 5)\n"
    "  --fill-style N      0 classic, 1 syncopated, 2 tom fill, 3 snare build, 4 drum stop\n"
    "  --engine MODE       preview (default) or stable\n"
    "  --out FILE.mid      the MIDI file (default: the capture's name as given with .mid,\n"
    "                      beside it; never the capture itself)\n";

constexpr double minControl = 0.0;
constexpr double maxControl = 10.0;
// The widest bound numberOption can take, so --bpm refuses only text that is not a finite double.
constexpr double anyNumber = std::numeric_limits<double>::max();

// One run's input: the engine's request, and the resolved path of the MIDI file, which need not
// exist yet.
struct Options
{
    GenerationRequest request;
    juce::File midiFile;
};

// Prints the reason and then the usage on stderr, and always returns nothing. A parse can
// therefore end with return refuse(...), which main turns into exit 2.
std::optional<Options> refuse(const juce::String& message)
{
    std::fprintf(stderr, "tambrelo-arrange: %s\n\n%s", message.toRawUTF8(), usageText);
    return std::nullopt;
}

// Six numbers 0..10 separated by commas, into the six controls in their order.
bool parseControls(const juce::String& text, DspControls& controls, juce::String& problem)
{
    juce::StringArray parts;
    parts.addTokens(text, ",", "");
    if (parts.size() != 6)
    {
        problem = "not six numbers separated by commas";
        return false;
    }
    // The pointers are in the order the usage lists the controls, so part i lands in the i-th
    // control.
    float* fields[] = {&controls.breakSensitivity, &controls.buildSensitivity,
                       &controls.dropSensitivity,  &controls.creativity,
                       &controls.stability,        &controls.fillFrequency};
    for (int i = 0; i < 6; ++i)
    {
        const auto value = tools::numberOption(parts[i], minControl, maxControl, problem);
        if (!value)
        {
            // The trimmed part is put in front of numberOption's reason, so the user sees which of
            // the six numbers was refused. Controls before it are already written, but the parse
            // then ends in a refusal.
            problem = parts[i].trim() + " is " + problem;
            return false;
        }
        *fields[i] = static_cast<float>(*value);
    }
    return true;
}

// The options, or nothing once the usage was printed: asked for (`helpAsked`), or after why the
// arguments were refused.
std::optional<Options> parseArguments(const juce::StringArray& args, bool& helpAsked)
{
    Options options;
    auto& request = options.request;
    request.style = "edm";
    juce::String problem, captureAsGiven;

    // Arguments are read left to right. A later option overwrites an earlier one of the same name,
    // but a second capture is refused.
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // "-h" as the usual short form: a capture of that name is "./-h".
        if (arg == "--help" || arg == "-h")
        {
            helpAsked = true;
            std::fputs(usageText, stdout);
            return std::nullopt;
        }
        // Anything not starting with "--" is taken as the capture, so a single-dash word other
        // than -h is a file name.
        if (!arg.startsWith("--"))
        {
            if (request.wav != juce::File())
                return refuse("more than one capture given");
            const auto wav = tools::systemFile(arg, problem);
            if (!wav)
                return refuse(problem);
            request.wav = *wav;
            // Kept as typed, because the default MIDI name is built from this text and not from
            // the resolved target.
            captureAsGiven = arg;
            continue;
        }
        // Every option takes exactly one value, the next argument, even one that starts with "--".
        if (i + 1 >= args.size())
            return refuse(arg + " needs a value");
        const auto value = args[++i];
        // The lambda reads problem when it is called, so it reports the reason set by the parse
        // that just failed.
        const auto cannotRead = [&]
        { return refuse("cannot read " + arg + " " + value + ": " + problem); };

        if (arg == "--bpm")
        {
            // Any finite tempo, as a host may report it: the engine decides what it can use.
            const auto bpm = tools::numberOption(value, -anyNumber, anyNumber, problem);
            if (!bpm)
                return cannotRead();
            request.context.hasBpm = true;
            request.context.bpm = *bpm;
        }
        else if (arg == "--metre")
        {
            // Checked first, because without a '/' the split below would read the whole text as
            // the numerator.
            if (!value.containsChar('/'))
                return refuse("--metre takes N/D");
            constexpr int lowest = std::numeric_limits<int>::lowest();
            constexpr int highest = std::numeric_limits<int>::max();
            // Either half may be any int, as a host may report it. "7.5/8" fails as not a whole
            // number, and "4/99999999999" fails as outside the int range.
            const auto numerator = tools::integerOption(
                value.upToFirstOccurrenceOf("/", false, false), lowest, highest, problem);
            // The denominator is read only after the numerator succeeds, so problem keeps the
            // first failure's reason.
            const auto denominator =
                numerator ? tools::integerOption(value.fromFirstOccurrenceOf("/", false, false),
                                                 lowest, highest, problem)
                          : std::nullopt;
            if (!denominator)
                return cannotRead();
            request.context.hasTimeSignature = true;
            request.context.numerator = *numerator;
            request.context.denominator = *denominator;
        }
        else if (arg == "--feel")
            request.style = value;
        else if (arg == "--controls")
        {
            if (!parseControls(value, request.controls, problem))
                return cannotRead();
        }
        else if (arg == "--fill-style")
        {
            const auto id =
                tools::integerOption(value, FillStyle::classic, FillStyle::drumStop, problem);
            if (!id)
                return cannotRead();
            request.controls.fillStyle = *id;
        }
        else if (arg == "--engine")
        {
            if (value.equalsIgnoreCase("preview"))
                request.engineMode = EngineMode::preview;
            else if (value.equalsIgnoreCase("stable"))
                request.engineMode = EngineMode::stable;
            else
                return refuse("--engine takes preview or stable");
        }
        else if (arg == "--out")
        {
            const auto midiFile = tools::systemFile(value, problem);
            if (!midiFile)
                return refuse(problem);
            options.midiFile = *midiFile;
        }
        else
            return refuse("unknown option " + arg);
    }

    // These checks come after the loop, so a bad option is reported before a missing or absent
    // capture.
    if (request.wav == juce::File())
        return refuse("no capture given");
    if (!request.wav.existsAsFile())
        return refuse("no such file: " + request.wav.getFullPathName());
    if (options.midiFile == juce::File())
    {
        // A capture named through a link gives the part its own name, not the link target's.
        const auto named = tools::systemFileAsNamed(captureAsGiven, problem);
        // For example, links/mysong.wav linking to library/song.wav gives links/mysong.mid.
        if (!named)
            return refuse(problem);
        options.midiFile = named->withFileExtension(".mid");
    }
    // Compares the files that the paths reach, so the capture reached through "..", a hard link or
    // a symbolic link is refused too. A WAV named .mid given without --out also ends here.
    if (tools::isSameExistingFile(request.wav, options.midiFile))
        return refuse("the MIDI file " + options.midiFile.getFullPathName() +
                      " is the capture itself; give --out another file");
    return options;
}

// Fixed decimals, halves away from zero, '.' whatever the locale.
juce::String fixed(double value, int decimals)
{
    // For example, fixed(-1.5, 2) scales to 150 and gives "1" and "50", so the result is "-1.50".
    // fixed(0.125, 2) scales to 12.5, which llround takes to 13, giving "0.13".
    const double scale = std::pow(10.0, decimals);
    const auto scaled = static_cast<long long>(std::llround(std::abs(value) * scale));
    const auto unit = static_cast<long long>(scale);
    auto text = juce::String(scaled / unit);
    if (decimals > 0)
        text << "." << juce::String(scaled % unit).paddedLeft('0', decimals);
    // A minus sign is added only when a nonzero value is shown, so -0.004 prints as "0.00".
    return (value < 0.0 && scaled != 0 ? "-" : "") + text;
}

// What the tool prints of the outcome, but for the MIDI file's line: made before the file takes
// its place, so that memory running out while it is made leaves no file.
juce::String outcomeText(const Options& options, const GenerationOutcome& outcome)
{
    const auto& analysis = outcome.analysis;
    const auto& arrangement = outcome.arrangement;
    const auto& report = arrangement.report;
    juce::String text;
    const auto print = [&text](const juce::String& line) { text << line << "\n"; };

    print("Engine:       " + juce::String(engineModeLabel(options.request.engineMode)) + ", feel " +
          options.request.style + ", fill style " +
          juce::String(options.request.controls.fillStyle));
    print("Analysis:     " + analysis.statusText);
    if (analysis.hasWarning)
        print("Warning:      " + analysis.warningText);
    print("Capture:      " + fixed(analysis.durationSeconds, 2) + " s, " +
          juce::String(analysis.bars) + " bars" + (analysis.usedFallback ? ", fallback" : ""));
    print("Arrangement:  " + fixed(arrangement.bpm, 2) + " BPM, " +
          juce::String(arrangement.numerator) + "/" + juce::String(arrangement.denominator) + ", " +
          juce::String(arrangement.totalBars) + " bars");
    for (const auto& s : arrangement.sections)
        print("  " + s.label.paddedRight(' ', 14) + "bars " + juce::String(s.startBar) + "-" +
              juce::String(s.endBar) + "  energy " + fixed(s.energy, 2));

    print("Report:");
    print("  structure    " + report.arrangementLine);
    print("  bar grid     " + report.barGrid);
    print("  transitions  " + report.transitions);
    print("  repetition   " + report.repetition);
    print("  fills        " + report.fills.replace("\n", "; "));
    print("  confidence   " + report.confidence);
    print("  consistency  " + fixed(report.patternConsistency, 3));

    // Hits are summed over every bar, while the notes are counted from collectNotes, so the line
    // shows both counts.
    int hits = 0;
    for (const auto& bar : arrangement.bars)
        hits += static_cast<int>(bar.hits.size());
    print("Notes:        " + juce::String(static_cast<int>(collectNotes(arrangement).size())) +
          " from " + juce::String(hits) + " hits");
    return text;
}

// Refuses an unusable output target first, with exit 2 and nothing written. Otherwise
// writeUserFile hands a staging file to the callback. printed is filled only inside the callback,
// so on a failed write whatever it holds, possibly nothing, is shown before the error, with exit
// 1.
int arrange(const Options& options)
{
    juce::String problem;
    if (!userFileTarget(options.midiFile, problem))
    {
        std::fprintf(stderr, "tambrelo-arrange: the output %s; give --out another file\n",
                     problem.toRawUTF8());
        return 2;
    }

    juce::String printed;
    const auto generateInto = [&](const juce::File& staging)
    {
        // The pipeline writes into the staging file. Its midiWritten tells writeUserFile whether
        // the staging file now holds a part.
        const auto outcome = runGenerationPipeline(options.request, staging);
        printed = outcomeText(options, outcome);
        return outcome.midiWritten;
    };
    if (!writeUserFile(options.midiFile, generateInto, problem))
    {
        std::fputs(printed.toRawUTF8(), stdout);
        std::fprintf(stderr, "tambrelo-arrange: %s\n", problem.toRawUTF8());
        return 1;
    }
    std::fputs(printed.toRawUTF8(), stdout);
    // The size is read after the file has taken its place at the output path.
    std::printf("MIDI:         %s (%lld bytes)\n", options.midiFile.getFullPathName().toRawUTF8(),
                static_cast<long long>(options.midiFile.getSize()));
    return 0;
}
} // namespace

// Exits with 0 for a written part or for --help, 2 for refused arguments or output, and 1 for a
// failed write or for memory running out.
int main(int argc, char* argv[])
{
    juce::String problem;
    const auto args = tools::toolArguments(argc, argv, problem);
    if (!args)
    {
        std::fprintf(stderr, "tambrelo-arrange: %s\n", problem.toRawUTF8());
        return 2;
    }

    bool helpAsked = false;
    const auto options = parseArguments(*args, helpAsked);
    if (!options)
        return helpAsked ? 0 : 2;

    try
    {
        // Only the run itself is inside the try, so running out of memory while arranging becomes
        // the one-line message below.
        return arrange(*options);
    }
    catch (const std::bad_alloc&)
    {
        // Every file of the run is gone by now: the part takes its place only at the end.
        std::fprintf(stderr, "tambrelo-arrange: out of memory while arranging %s\n",
                     options->request.wav.getFullPathName().toRawUTF8());
        // Ends with the same exit code as a failed write.
        return 1;
    }
}
