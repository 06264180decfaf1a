/*
 * Drives generateFromSections end to end: the report text of two known section lists at every fill
 * style, the empty report when no bar is left, identical output across repeated runs in several
 * styles, and a written MIDI file checked note by note against the notes the rendering steps
 * derive from the same arrangement. typicalSong gives a 32-bar song of six sections, and at124
 * gives a host context carrying a tempo of 124.
 */
#include "engine/arrangement/StableGeneration.h"

#include "engine/analysis/SectionLabelling.h"
#include "engine/midi/MidiFileWriter.h"
#include "engine/midi/NoteRendering.h"
#include "tests/engine/arrangement/ArrangementFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

using test::reportText;
using test::sectionList;

std::vector<ArrangementSection> typicalSong()
{
    return sectionList({{"intro", 0, 4, 0.3f},
                        {"verse", 4, 12, 0.5f},
                        {"build", 12, 16, 0.6f},
                        {"drop", 16, 24, 0.9f},
                        {"break", 24, 28, 0.2f},
                        {"outro", 28, 32, 0.3f}});
}

HostMusicalContext at124()
{
    HostMusicalContext context;
    context.hasBpm = true;
    context.bpm = 124.0;
    return context;
}

TEST(StableGeneration, ReportsOfKnownSongs)
{
    struct Case
    {
        std::vector<ArrangementSection> sections;
        int bars;
        const char* report;
    };
    const Case cases[] = {
        {typicalSong(), 32,
         "Intro -> Verse -> Build -> Drop -> Break -> Outro\n8 bars detected\n2 strong / 1 "
         "moderate\nNo repeat pattern confirmed\nRestrained verse\nEscalating build\nMajor fill "
         "into drop\nmedium\n1.0000"},
        {makeDefaultArrangement(), 24,
         "Intro -> Build -> Drop -> Break -> Outro\n8 bars detected\n2 strong / 2 "
         "moderate\nNo repeat pattern confirmed\nEscalating build\nMajor fill into "
         "drop\nmedium\n1.0000"},
    };
    // Looping fill styles 0 to 4 pins that the report text does not change with the fill style.
    for (const auto& c : cases)
        for (int fillStyle = 0; fillStyle <= 4; ++fillStyle)
        {
            DspControls controls;
            controls.fillStyle = fillStyle;
            const auto a = generateFromSections(c.sections, "pop", controls, at124());
            EXPECT_EQ(a.totalBars, c.bars);
            EXPECT_EQ(a.bars.size(), static_cast<std::size_t>(c.bars));
            EXPECT_EQ(a.bpm, 124.0);
            EXPECT_EQ(reportText(a.report), c.report) << "fill style " << fillStyle;
        }
}

TEST(StableGeneration, WithoutBarsTheDefaultReportStays)
{
    // A section lying wholly before bar 0 leaves no bars, just as an empty list does, and both
    // keep the default report: five empty lines, low and 0.0000.
    for (const auto& sections :
         {std::vector<ArrangementSection>{}, sectionList({{"verse", -8, -2}})})
    {
        const auto a = generateFromSections(sections, "edm", DspControls{}, HostMusicalContext{});
        EXPECT_TRUE(a.bars.empty());
        EXPECT_EQ(reportText(a.report), "\n\n\n\n\nlow\n0.0000");
    }
}

void expectSameHits(const HitList& a, const HitList& b)
{
    // An ASSERT failure here returns from this helper only, so the calling loop goes on to the
    // next bar.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].lane, b[i].lane);
        EXPECT_EQ(a[i].step, b[i].step);
        EXPECT_EQ(a[i].lengthSteps, b[i].lengthSteps);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
        EXPECT_EQ(a[i].isFill, b[i].isFill);
    }
}

TEST(StableGeneration, IdenticalInputGivesIdenticalArrangements)
{
    // Verse and drop each appear twice, so repeated sections are generated more than once within a
    // run.
    const auto repeated = sectionList({{"intro", 0, 4, 0.3f},
                                       {"verse", 4, 12, 0.5f},
                                       {"drop", 12, 20, 0.9f},
                                       {"verse", 20, 28, 0.5f},
                                       {"drop", 28, 36, 0.9f},
                                       {"outro", 36, 40, 0.3f}});
    for (const char* style : {"edm", "trap", "synthpop", "acoustic"})
    {
        DspControls controls;
        controls.fillStyle = 1;
        controls.creativity = 7.5f;
        const auto first = generateFromSections(repeated, style, controls, at124());
        const auto second = generateFromSections(repeated, style, controls, at124());
        // Two runs on identical input must agree field by field, so any state kept between calls
        // would show as a mismatch.
        EXPECT_EQ(reportText(first.report), reportText(second.report));
        ASSERT_EQ(first.bars.size(), second.bars.size());
        for (std::size_t i = 0; i < first.bars.size(); ++i)
        {
            const auto& x = first.bars[i];
            const auto& y = second.bars[i];
            EXPECT_EQ(x.description, y.description);
            EXPECT_EQ(x.patternId, y.patternId);
            EXPECT_EQ(x.variantLetter, y.variantLetter);
            EXPECT_EQ(x.halfBarCut, y.halfBarCut);
            expectSameHits(x.hits, y.hits);
        }
    }
}

TEST(StableGeneration, TheMidiFileHoldsWhatWasGenerated)
{
    test::TempFolder folder;
    DspControls controls;
    controls.fillStyle = 4; // Drum Stop cuts bars at the half bar
    const auto arrangement = generateFromSections(typicalSong(), "house", controls, at124());
    const auto file = folder.file("song.mid");
    ASSERT_TRUE(writeMidiFile(arrangement, file));

    // The expected notes come from collecting, silencing break ranges and finalising, in this
    // order; requiring more than 100 keeps the comparison from passing on two empty lists.
    auto expected = collectNotes(arrangement);
    silenceBreakRanges(expected, arrangement);
    finaliseNotes(expected, arrangement);
    ASSERT_GT(expected.size(), 100u);

    juce::FileInputStream in(file);
    juce::MidiFile midi;
    ASSERT_TRUE(midi.readFrom(in));
    ASSERT_EQ(midi.getNumTracks(), 1);
    std::vector<MidiNoteEvent> written;
    const auto& track = *midi.getTrack(0);
    for (int i = 0; i < track.getNumEvents(); ++i)
    {
        const auto& m = track.getEventPointer(i)->message;
        // Only note-ons are compared, each by note number, velocity and timestamp taken as a whole
        // tick, and every one must be on channel 10.
        if (m.isNoteOn())
        {
            EXPECT_EQ(m.getChannel(), 10);
            written.push_back(
                {m.getNoteNumber(), m.getVelocity(), static_cast<int>(m.getTimeStamp()), 0});
        }
    }
    // Written and expected notes are matched by position, so the file's note-ons must come in the
    // order finaliseNotes leaves them.
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < written.size(); ++i)
    {
        EXPECT_EQ(written[i].note, expected[i].note) << i;
        EXPECT_EQ(written[i].velocity, expected[i].velocity) << i;
        EXPECT_EQ(written[i].startTick, expected[i].startTick) << i;
    }
}

} // namespace
} // namespace tambrelo
