#include "engine/pipeline/GenerationPipeline.h"

#include "engine/midi/NoteRendering.h"
#include "engine/model/SectionLabels.h"
#include "tests/engine/pipeline/SyntheticCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <juce_audio_basics/juce_audio_basics.h>
#include <limits>
#include <utility>

namespace tambrelo
{
namespace
{
using test::CaptureStretch;

constexpr double testBpm = 128.0;
constexpr double testSampleRate = 24000.0; // a whole number of samples per bar

// Quiet intro, loud groove, quiet breakdown, loud groove, quiet ending: 28 bars.
const std::vector<CaptureStretch> quietLoudSong{
    {4, 0.04f}, {8, 0.9f}, {4, 0.04f}, {8, 0.9f}, {4, 0.04f}};

struct PipelineFixture : ::testing::Test
{
    test::TempFolder folder;
    juce::File wav = folder.file("capture.wav");

    void SetUp() override
    {
        ASSERT_TRUE(test::writeSyntheticCapture(wav, quietLoudSong, testBpm, testSampleRate));
    }

    GenerationOutcome run(int engineMode, const juce::String& midiName)
    {
        GenerationRequest request;
        request.wav = wav;
        request.style = "edm";
        request.context = {true, testBpm, true, 4, 4};
        request.engineMode = engineMode;
        return runGenerationPipeline(request, folder.file(midiName));
    }
};

const ArrangementSection& sectionOfBar(const DrumArrangement& arrangement, int bar)
{
    for (const auto& s : arrangement.sections)
        if (s.startBar <= bar && bar < s.endBar)
            return s;
    ADD_FAILURE() << "no section holds bar " << bar;
    return arrangement.sections.front();
}

void expectValidDrumMidi(const juce::File& file, const DrumArrangement& arrangement)
{
    juce::FileInputStream in(file);
    ASSERT_TRUE(in.openedOk());
    juce::MidiFile midi;
    ASSERT_TRUE(midi.readFrom(in));
    EXPECT_EQ(midi.getTimeFormat(), ticksPerQuarterNote);
    ASSERT_EQ(midi.getNumTracks(), 1);

    const auto& track = *midi.getTrack(0);
    const double songEnd = static_cast<double>(totalTicks(arrangement));
    int notes = 0;
    for (const auto* event : track)
    {
        const auto& message = event->message;
        if (!message.isNoteOn())
            continue;
        ++notes;
        EXPECT_EQ(message.getChannel(), gmDrumChannel);
        EXPECT_GE(message.getNoteNumber(), 35);
        EXPECT_LE(message.getNoteNumber(), 81);
        EXPECT_GE(message.getTimeStamp(), 0.0);
        EXPECT_LT(message.getTimeStamp(), songEnd);
    }
    EXPECT_GT(notes, 100);
}

TEST(GenerationPipeline, NormalisesTheMusicalContext)
{
    struct Case
    {
        HostMusicalContext given;
        double bpm;
        int numerator;
        int denominator;
    };
    const Case cases[] = {
        {{false, 140.0, false, 3, 4}, 128.0, 4, 4},
        {{true, 0.0, true, 0, 8}, 128.0, 4, 8},
        {{true, 119.5, true, 6, 8}, 119.5, 6, 8},
        {{true, -3.0, true, 7, 0}, 128.0, 7, 4},
        {{true, std::numeric_limits<double>::infinity(), false, 0, 0}, 128.0, 4, 4},
        {{true, std::numeric_limits<double>::quiet_NaN(), true, 4, 4}, 128.0, 4, 4},
        // Up to the fastest tempo a host really sends; above it, as good as none.
        {{true, 999.0, true, 4, 4}, 999.0, 4, 4},
        {{true, 999.01, true, 4, 4}, 128.0, 4, 4},
        {{true, 1.0e7, true, 3, 4}, 128.0, 3, 4},
        {{true, 1.0e12, true, 4, 4}, 128.0, 4, 4},
        // Down to the slowest tempo a MIDI tempo event holds; below it, as good as none.
        {{true, minHostBpm, true, 4, 4}, minHostBpm, 4, 4},
        {{true, std::nextafter(minHostBpm, 0.0), true, 4, 4}, 128.0, 4, 4},
        {{true, 3.0, true, 4, 4}, 128.0, 4, 4},
        // Up to the metres a MIDI file can hold; beyond them each part on its own is missing.
        {{true, 120.0, true, 255, 256}, 120.0, 255, 256},
        {{true, 120.0, true, 256, 8}, 120.0, 4, 8},
        {{true, 120.0, true, 7, 257}, 120.0, 7, 4},
        {{true, 120.0, true, 1, 1000000000}, 120.0, 1, 4},
        {{true, 120.0, true, INT_MAX, INT_MIN}, 120.0, 4, 4},
        // A time-signature event holds only a power of two below the line.
        {{true, 120.0, true, 3, 128}, 120.0, 3, 128},
        {{true, 120.0, true, 7, 5}, 120.0, 7, 4},
        {{true, 120.0, true, 1, 7}, 120.0, 1, 4},
        {{true, 120.0, true, 6, 12}, 120.0, 6, 4},
        {{true, 120.0, true, 5, 255}, 120.0, 5, 4}};
    for (const auto& c : cases)
    {
        const auto normal = normaliseMusicalContext(c.given);
        EXPECT_EQ(normal.bpm, c.bpm);
        EXPECT_EQ(normal.numerator, c.numerator);
        EXPECT_EQ(normal.denominator, c.denominator);
        EXPECT_EQ(normal.hasBpm, c.given.hasBpm);
        EXPECT_EQ(normal.hasTimeSignature, c.given.hasTimeSignature);
    }
}

// At 1e12 BPM the bars were too many to reserve memory for, and at 1e7 BPM they held no
// samples, so a loud capture read as too quiet: such a tempo is as good as none.
TEST_F(PipelineFixture, ATempoNoHostSendsCountsAsMissing)
{
    auto runAt = [&](bool hasBpm, double bpm)
    {
        GenerationRequest request;
        request.wav = wav;
        request.style = "edm";
        request.context = {hasBpm, bpm, true, 4, 4};
        return runGenerationPipeline(request, folder.file("absurd.mid"));
    };
    const auto none = runAt(false, 0.0);
    ASSERT_TRUE(none.midiWritten);
    ASSERT_FALSE(none.analysis.usedFallback);
    for (const double bpm : {1.0e7, 1.0e12, std::numeric_limits<double>::max()})
    {
        SCOPED_TRACE(bpm);
        const auto outcome = runAt(true, bpm);
        EXPECT_TRUE(outcome.midiWritten);
        EXPECT_EQ(outcome.context.bpm, 128.0);
        EXPECT_EQ(outcome.analysis.statusText, none.analysis.statusText);
        EXPECT_EQ(outcome.arrangement.totalBars, none.arrangement.totalBars);
        EXPECT_EQ(outcome.arrangement.bpm, 128.0);
    }
}

// At 1/1000000000 a bar was shorter than a sample and the bars too many to reserve memory for:
// a part of the metre that no MIDI file can hold is as good as none, and the run is the same
// to the byte as with 4 in its place.
TEST_F(PipelineFixture, AMetreNoMidiFileCanHoldCountsAsMissing)
{
    auto runWith = [&](int numerator, int denominator, const juce::String& midiName)
    {
        GenerationRequest request;
        request.wav = wav;
        request.style = "edm";
        request.context = {true, testBpm, true, numerator, denominator};
        const auto midi = folder.file(midiName);
        const auto outcome = runGenerationPipeline(request, midi);
        juce::MemoryBlock bytes;
        EXPECT_TRUE(midi.loadFileAsData(bytes));
        return std::make_pair(outcome, bytes);
    };
    struct Case
    {
        int numerator, denominator;
        int sameAsNumerator, sameAsDenominator;
    };
    const Case cases[] = {
        {1, 1000000000, 1, 4}, {3, std::numeric_limits<int>::max(), 3, 4},
        {1000000000, 8, 4, 8}, {256, 257, 4, 4},
        {7, 5, 7, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.numerator) + "/" + juce::String(c.denominator));
        const auto [damaged, damagedBytes] = runWith(c.numerator, c.denominator, "damaged.mid");
        const auto [sound, soundBytes] =
            runWith(c.sameAsNumerator, c.sameAsDenominator, "sound.mid");
        ASSERT_TRUE(damaged.midiWritten);
        EXPECT_EQ(damaged.context.numerator, c.sameAsNumerator);
        EXPECT_EQ(damaged.context.denominator, c.sameAsDenominator);
        EXPECT_EQ(damaged.analysis.statusText, sound.analysis.statusText);
        EXPECT_EQ(damaged.arrangement.totalBars, sound.arrangement.totalBars);
        EXPECT_TRUE(damagedBytes == soundBytes);
    }
}

// The file's tempo and time-signature events tell the pace and bars the drums were arranged
// in: at 3 BPM the file said 3.576 BPM, at 7/5 its bars were 7/8 long while the notes made bars
// of 7/5, and 1/7 made bars of a fraction of a tick.
TEST_F(PipelineFixture, TheMidiFileHoldsTheTempoAndMetreOfItsArrangement)
{
    const HostMusicalContext contexts[] = {{true, 3.0, true, 7, 5},
                                           {true, minHostBpm, true, 1, 7},
                                           {true, 3.6, true, 5, 16},
                                           {true, 999.0, true, 12, 8}};
    for (const auto& context : contexts)
    {
        SCOPED_TRACE(juce::String(context.bpm) + " " + juce::String(context.numerator) + "/" +
                     juce::String(context.denominator));
        GenerationRequest request;
        request.wav = wav;
        request.style = "edm";
        request.context = context;
        const auto midi = folder.file("held.mid");
        const auto outcome = runGenerationPipeline(request, midi);
        ASSERT_TRUE(outcome.midiWritten);

        juce::FileInputStream in(midi);
        juce::MidiFile file;
        ASSERT_TRUE(file.readFrom(in));
        int microseconds = 0, numerator = 0, denominator = 0;
        for (const auto* event : *file.getTrack(0))
        {
            if (event->message.isTempoMetaEvent())
                microseconds =
                    juce::roundToInt(event->message.getTempoSecondsPerQuarterNote() * 1.0e6);
            if (event->message.isTimeSignatureMetaEvent())
                event->message.getTimeSignatureInfo(numerator, denominator);
        }
        const auto& arrangement = outcome.arrangement;
        EXPECT_NEAR(microseconds, 60.0e6 / arrangement.bpm, 0.5);
        EXPECT_EQ(numerator, arrangement.numerator);
        EXPECT_EQ(denominator, arrangement.denominator);
    }
}

TEST(GenerationPipeline, WithoutSectionsGeneratesOnTheDefaultArrangement)
{
    const auto sections = sectionsForGeneration({});
    ASSERT_EQ(sections.size(), 5u);
    EXPECT_EQ(sections.back().endBar, 24);

    LocalAnalysisResult analysed;
    analysed.sections = {{"verse", 0, 9, 0.5f, 0}};
    EXPECT_EQ(sectionsForGeneration(analysed).size(), 1u);
}

TEST_F(PipelineFixture, BothEnginesWriteValidRepeatableMidi)
{
    for (const int mode : {EngineMode::preview, EngineMode::stable})
    {
        SCOPED_TRACE(engineModeLabel(mode));
        const auto first = run(mode, "first.mid");
        const auto second = run(mode, "second.mid");
        ASSERT_TRUE(first.midiWritten);
        ASSERT_TRUE(second.midiWritten);
        EXPECT_FALSE(first.analysis.usedFallback) << first.analysis.statusText;
        EXPECT_EQ(first.arrangement.totalBars, 28);
        EXPECT_FALSE(first.arrangement.report.arrangementLine.isEmpty());

        expectValidDrumMidi(folder.file("first.mid"), first.arrangement);
        juce::MemoryBlock a, b;
        ASSERT_TRUE(folder.file("first.mid").loadFileAsData(a));
        ASSERT_TRUE(folder.file("second.mid").loadFileAsData(b));
        EXPECT_TRUE(a == b) << "the same capture gave different MIDI files";
    }
}

TEST_F(PipelineFixture, SectionsFollowTheLoudAndQuietStretches)
{
    for (const int mode : {EngineMode::preview, EngineMode::stable})
    {
        SCOPED_TRACE(engineModeLabel(mode));
        const auto outcome = run(mode, "song.mid");
        const auto& arrangement = outcome.arrangement;
        ASSERT_EQ(arrangement.totalBars, 28);

        EXPECT_EQ(canonicalSectionName(sectionOfBar(arrangement, 0).label), "intro");
        EXPECT_EQ(canonicalSectionName(sectionOfBar(arrangement, 27).label), "outro");
        // The breakdown in the middle is a break; the two loud stretches are groove sections.
        for (int bar = 13; bar < 15; ++bar)
            EXPECT_EQ(canonicalSectionName(sectionOfBar(arrangement, bar).label), "break") << bar;
        for (int bar : {6, 7, 8, 9, 18, 19, 20, 21})
            EXPECT_TRUE(isGrooveSectionKind(sectionOfBar(arrangement, bar).label)) << bar;

        // The drums play more in the loud stretches than in the breakdown.
        auto hitsIn = [&](int from, int to)
        {
            size_t n = 0;
            for (int bar = from; bar < to; ++bar)
                n += arrangement.bars[static_cast<size_t>(bar)].hits.size();
            return n;
        };
        EXPECT_GT(hitsIn(18, 22), hitsIn(12, 16));
    }
}

TEST_F(PipelineFixture, AMissingCaptureStillGivesADrumPart)
{
    GenerationRequest request;
    request.wav = folder.file("missing.wav");
    request.style = "pop";
    const auto outcome = runGenerationPipeline(request, folder.file("fallback.mid"));
    EXPECT_TRUE(outcome.analysis.usedFallback);
    EXPECT_EQ(outcome.context.bpm, 128.0);
    EXPECT_EQ(outcome.arrangement.totalBars, 24);
    EXPECT_TRUE(outcome.midiWritten);
}

TEST_F(PipelineFixture, AnUnwritableMidiFileIsReported)
{
    const auto outcome = run(EngineMode::preview, "no-such-folder/song.mid");
    EXPECT_FALSE(outcome.midiWritten);
    EXPECT_GT(outcome.arrangement.totalBars, 0);
}

} // namespace
} // namespace tambrelo
