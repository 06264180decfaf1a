#include "engine/midi/MidiFileWriter.h"
#include "engine/model/FillStyle.h"
#include "engine/pipeline/GenerationPipeline.h"
#include "tests/engine/pipeline/SyntheticCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace tambrelo
{
namespace
{
using test::CaptureStretch;

constexpr double songBpm = 128.0;
constexpr double sampleRate = 24000.0;
// At the host's fastest tempo the song's 28 bars are 219: every loop over them is long beside
// the few questions a cancelled step asks on its way out.
const HostMusicalContext fastContext{true, maxHostBpm, true, 4, 4};
const std::vector<CaptureStretch> song{{4, 0.04f}, {8, 0.9f}, {4, 0.04f}, {8, 0.9f}, {4, 0.04f}};

// Once a step has been told to stop, each loop it is in ends at its next question, and each
// step after it asks once: a step of a few loops asks a few more times, never once per bar.
constexpr long long questionsOnTheWayOut = 24;
// Trips spread over each step's questions, so that each of its loops over the bars is tripped
// close to its start.
constexpr long long tripsPerStep = 40;

// Says yes from its N-th question on, and counts every question.
class TrippingCancel
{
public:
    explicit TrippingCancel(long long firstYes = std::numeric_limits<long long>::max())
        : tripAt(firstYes)
    {
    }

    long long questions() const noexcept { return asked; }

    const CancelCheck check{[this] { return ++asked >= tripAt; }};

private:
    long long tripAt;
    long long asked = 0;
};

struct PipelineCancelFixture : ::testing::Test
{
    test::TempFolder folder;
    juce::File wav = folder.file("capture.wav");
    DspControls controls;
    LocalAnalysisResult analysis;
    std::vector<ArrangementSection> sections;
    SongMap songMap;
    DrumArrangement arrangement;

    void SetUp() override
    {
        ASSERT_TRUE(test::writeSyntheticCapture(wav, song, songBpm, sampleRate));
        analysis = analyseCaptureLocally(wav, fastContext, controls);
        ASSERT_FALSE(analysis.usedFallback);
        sections = sectionsForGeneration(analysis);
        songMap = buildSongMap(analysis, sections);
        arrangement = generateArrangement(EngineMode::preview, sections, "edm", controls,
                                          fastContext, songMap);
    }

    GenerationRequest request() const
    {
        GenerationRequest r;
        r.wav = wav;
        r.style = "edm";
        r.context = fastContext;
        return r;
    }
};

TEST_F(PipelineCancelFixture, EveryStepStopsSoonAfterACancelWhereverItComes)
{
    struct Step
    {
        const char* name;
        // Runs the step with the check and expects what its result shows of a stop, if it
        // shows one.
        std::function<void(const CancelCheck&, bool tripped)> run;
    };
    DspControls syncopated, snareBuild;
    syncopated.fillStyle = FillStyle::syncopated;
    snareBuild.fillStyle = FillStyle::snareBuild;
    const auto generation = [this](int mode, const char* style, const DspControls& with)
    {
        return [=](const CancelCheck& cancel, bool)
        { generateArrangement(mode, sections, style, with, fastContext, songMap, cancel); };
    };
    const Step steps[] = {
        {"analysis",
         [this](const CancelCheck& cancel, bool tripped) {
             EXPECT_EQ(analyseCaptureLocally(wav, fastContext, controls, cancel).bars == 0,
                       tripped);
         }},
        {"song map",
         [this](const CancelCheck& cancel, bool tripped)
         {
             const auto map = buildSongMap(analysis, sections, cancel);
             EXPECT_EQ(map.barDecisions.size() < static_cast<std::size_t>(analysis.bars), tripped);
         }},
        // Between them the two run every pass, the three fill-style ones included.
        {"preview generation", generation(EngineMode::preview, "synthpop", snareBuild)},
        {"stable generation", generation(EngineMode::stable, "edm", syncopated)},
        {"MIDI bytes", [this](const CancelCheck& cancel, bool tripped)
         { EXPECT_EQ(midiFileBytes(arrangement, cancel).isEmpty(), tripped); }},
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        TrippingCancel never;
        step.run(never.check, false);
        const auto questions = never.questions();
        ASSERT_GT(questions, analysis.bars); // asked at least once per bar

        const auto stride = std::max(questions / tripsPerStep, 1LL);
        for (long long tripAt = 1; tripAt <= questions; tripAt += stride)
        {
            SCOPED_TRACE(tripAt);
            TrippingCancel cancel(tripAt);
            step.run(cancel.check, true);
            EXPECT_LE(cancel.questions() - tripAt, questionsOnTheWayOut);
        }
    }
}

TEST_F(PipelineCancelFixture, ACancelledRunWritesNoFileAndLeavesTheOldOneWhole)
{
    const auto midi = folder.file("drums.mid");
    ASSERT_TRUE(midi.replaceWithText("the part saved before"));

    TrippingCancel never;
    ASSERT_TRUE(
        runGenerationPipeline(request(), folder.file("whole.mid"), never.check).midiWritten);
    const auto questions = never.questions();
    // In the analysis, the song map, the generation and the MIDI file's making.
    for (const long long tripAt : {1LL, questions / 4, questions / 2, questions - 1, questions})
    {
        SCOPED_TRACE(tripAt);
        TrippingCancel cancel(tripAt);
        EXPECT_FALSE(runGenerationPipeline(request(), midi, cancel.check).midiWritten);
        EXPECT_EQ(midi.loadFileAsString(), "the part saved before");
        EXPECT_EQ(folder.path().getNumberOfChildFiles(juce::File::findFiles), 3);
    }
}

TEST_F(PipelineCancelFixture, ACheckThatNeverCancelsChangesNoByte)
{
    for (const int mode : {EngineMode::preview, EngineMode::stable})
    {
        SCOPED_TRACE(mode);
        auto r = request();
        r.engineMode = mode;
        const auto plain = runGenerationPipeline(r, folder.file("plain.mid"));
        TrippingCancel never;
        const auto checked = runGenerationPipeline(r, folder.file("checked.mid"), never.check);
        ASSERT_TRUE(plain.midiWritten);
        ASSERT_TRUE(checked.midiWritten);
        EXPECT_GT(never.questions(), 0);

        juce::MemoryBlock plainBytes, checkedBytes;
        ASSERT_TRUE(folder.file("plain.mid").loadFileAsData(plainBytes));
        ASSERT_TRUE(folder.file("checked.mid").loadFileAsData(checkedBytes));
        EXPECT_TRUE(plainBytes == checkedBytes);
        EXPECT_EQ(checked.analysis.statusText, plain.analysis.statusText);
        EXPECT_EQ(checked.arrangement.report.arrangementLine,
                  plain.arrangement.report.arrangementLine);
        EXPECT_EQ(checked.arrangement.report.patternConsistency,
                  plain.arrangement.report.patternConsistency);
    }
}

} // namespace
} // namespace tambrelo
