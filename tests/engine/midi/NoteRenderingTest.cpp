/*
 * Tests the path from a DrumArrangement to MIDI note events. Hits are collected into notes at tick
 * positions derived from the metre, then notes inside break sections are silenced, and a final
 * pass clamps, merges, sorts and closes the list. The tests call these passes in that order:
 * collectNotes, then silenceBreakRanges, then finaliseNotes. In 4/4 a bar is 3840 ticks and a step
 * is 240.
 */
#include "engine/midi/NoteRendering.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

// The bars carry no hits; each test fills in the ones it needs.
DrumArrangement arrangementOf(int bars, int numerator = 4, int denominator = 4)
{
    DrumArrangement a;
    a.numerator = numerator;
    a.denominator = denominator;
    a.totalBars = bars;
    for (int b = 0; b < bars; ++b)
    {
        BarPattern bar;
        bar.barIndex = b;
        a.bars.push_back(bar);
    }
    return a;
}

DrumHit hit(const char* lane, float step, int length = 1, int velocity = 100)
{
    return {lane, step, length, velocity, false};
}

TEST(NoteRendering, TickArithmeticInOddMetres)
{
    struct Case
    {
        int numerator, denominator, bar, step;
    };
    // A bar is 960 × 4 × numerator / denominator ticks, so 7/8 gives 3360. A step is a sixteenth
    // of that by integer division, but never below one tick: 1/64 gives 60/16 = 3, and 1/256 gives
    // 15/16, which becomes 1. A 0/0 metre acts as 4/4.
    const Case cases[] = {
        {4, 4, 3840, 240},
        {3, 4, 2880, 180},
        {6, 8, 2880, 180},
        {7, 8, 3360, 210},
        {0, 0, 3840, 240},
        {5, 4, 4800, 300},
        {1, 64, 60, 3},
        {1, 256, 15, 1},
        // Absurd metres are clamped to what a time-signature event can carry.
        {100000, 4, 255 * 960, 255 * 60},
        {1, 1 << 30, 15, 1},
    };
    for (const auto& c : cases)
    {
        const auto a = arrangementOf(2, c.numerator, c.denominator);
        EXPECT_EQ(barTicks(a), c.bar) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(stepTicks(a), c.step) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(totalTicks(a), 2 * c.bar);
    }
    EXPECT_EQ(totalTicks(arrangementOf(0)), 3840); // a song of no bars still has one bar
}

TEST(NoteRendering, LaneNotes)
{
    // Lanes match after trimming and ignoring case (" Kick" gives 36); an unmapped lane gives -1.
    const std::pair<const char*, int> lanes[] = {
        {"kick", 36},   {"snare", 38}, {"closed_hat", 42}, {"open_hat", 46}, {"crash", 49},
        {"ride", 51},   {"tom_1", 45}, {"tom_2", 50},      {"tom_mid", 47},  {"perc_1", 39},
        {"perc_2", 54}, {" Kick", 36}, {"cowbell", -1},    {"", -1},
    };
    for (const auto& [lane, note] : lanes)
        EXPECT_EQ(laneToGmNote(lane), note) << lane;
}

TEST(NoteRendering, CollectClampsStepLengthAndVelocity)
{
    auto a = arrangementOf(2);
    // The cowbell has no note and is dropped, so eight hits become seven notes in hit order. A
    // step just under 16 starts 3828 ticks into the bar, and a negative step starts at the bar. A
    // length of 0 or below becomes one step, and a length of 5 is held to 720 ticks. Velocities
    // are held between 20 and 115.
    a.bars[1].hits = {hit("kick", 15.99f),      hit("kick", -2.0f),    hit("snare", 4, 0),
                      hit("snare", 4, -3),      hit("ride", 0, 5),     hit("cowbell", 0),
                      hit("perc_1", 2, 1, 300), hit("perc_2", 2, 1, 1)};
    const auto notes = collectNotes(a);
    ASSERT_EQ(notes.size(), 7u);
    EXPECT_EQ(notes[0].startTick, 3840 + 3828);
    EXPECT_EQ(notes[1].startTick, 3840);
    EXPECT_EQ(notes[2].endTick - notes[2].startTick, 240);
    EXPECT_EQ(notes[3].endTick - notes[3].startTick, 240);
    EXPECT_EQ(notes[4].endTick - notes[4].startTick, 720);
    EXPECT_EQ(notes[5].velocity, 115);
    EXPECT_EQ(notes[6].velocity, 20);
}

TEST(NoteRendering, HalfBarCutEndsEarlyNotesAtTheHalfBar)
{
    auto a = arrangementOf(1);
    a.bars[0].halfBarCut = true;
    // The crash on step 6 would end on step 9 but is cut at step 8; the later crash and the short
    // kick keep their full lengths.
    a.bars[0].hits = {hit("crash", 6, 3), hit("crash", 8, 3), hit("kick", 2, 1)};
    const auto notes = collectNotes(a);
    EXPECT_EQ(notes[0].endTick, 8 * 240);
    EXPECT_EQ(notes[1].endTick, 8 * 240 + 720);
    EXPECT_EQ(notes[2].endTick, 3 * 240);
}

TEST(NoteRendering, BreakRunsAreSilencedButThePickup)
{
    auto a = arrangementOf(20);
    // Bar 11 loses its snare, so "break" and "Break" form one run over bars 8 to 16, and only that
    // run's last bar keeps a pickup.
    a.sections = {{"verse", 0, 8, 0.5f, 0},
                  {"break", 8, 12, 0.2f, 1},
                  {"Break", 12, 16, 0.2f, 2},
                  {"verse", 16, 20, 0.5f, 3}};
    // Only the snare on step 14 survives; the snare on step 13 and the kick on step 15 are
    // silenced.
    a.bars[15].hits = {hit("snare", 14), hit("snare", 13), hit("kick", 15)};
    a.bars[11].hits = {hit("snare", 14)};
    a.bars[7].hits = {hit("crash", 15, 3)}; // starts before the run and sounds into it
    a.bars[16].hits = {hit("kick", 0)};

    auto notes = collectNotes(a);
    silenceBreakRanges(notes, a);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].note, 49);
    EXPECT_EQ(notes[1].startTick, 15 * 3840 + 14 * 240);
    EXPECT_EQ(notes[1].note, 38);
    EXPECT_EQ(notes[2].startTick, 16 * 3840);

    // When the run ends the song, even the pickup goes.
    a.sections.pop_back();
    notes = collectNotes(a);
    silenceBreakRanges(notes, a);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].note, 49);
    EXPECT_EQ(notes[1].startTick, 16 * 3840);
}

TEST(NoteRendering, TheFirstBreakRangeThatHoldsANoteDecides)
{
    // Overlapping sections make overlapping ranges: [0, 3) (a verse follows it in the list),
    // [2, 8), and [4, 5) inside the second. A snare on step 14 of bar 2 is the first range's
    // pickup, though the second silences that bar; in bar 4 the second range decides, and bar 7
    // is its last bar, where the pickup stays. Bar 8 is past every range.
    auto a = arrangementOf(12);
    a.sections = {{"break", 0, 3, 0.2f, 0}, {"verse", 1, 2, 0.5f, 1}, {"break", 2, 8, 0.2f, 2},
                  {"verse", 3, 4, 0.5f, 3}, {"break", 4, 5, 0.2f, 4}, {"verse", 8, 12, 0.5f, 5}};
    // Bar 1 lies inside the first range but is not its last bar, so its snare is silenced.
    for (int bar : {1, 2, 4, 7, 8})
        a.bars[static_cast<size_t>(bar)].hits = {hit("snare", 14)};

    auto notes = collectNotes(a);
    silenceBreakRanges(notes, a);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].startTick, 2 * 3840 + 14 * 240);
    EXPECT_EQ(notes[1].startTick, 7 * 3840 + 14 * 240);
    EXPECT_EQ(notes[2].startTick, 8 * 3840 + 14 * 240);
}

TEST(NoteRendering, FinaliseDefaultBarForEmptySong)
{
    for (const auto& a : {arrangementOf(0), arrangementOf(4)})
    {
        std::vector<MidiNoteEvent> notes;
        finaliseNotes(notes, a);
        ASSERT_GE(notes.size(), 4u);
        // Kick, hat, snare, hat on the quarter notes, each one step long at velocity 90. A closing
        // hat may follow, hence at least four notes.
        const int expectedNotes[] = {36, 42, 38, 42};
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(notes[k].note, expectedNotes[k]);
            EXPECT_EQ(notes[k].startTick, k * 960);
            EXPECT_EQ(notes[k].endTick, k * 960 + 240);
            EXPECT_EQ(notes[k].velocity, 90);
        }
    }
}

TEST(NoteRendering, FinaliseResolvesOverlapsPerPitch)
{
    const auto a = arrangementOf(1);
    // Two kicks on the same tick merge into one at the louder velocity; the note after it is the
    // closing hat.
    std::vector<MidiNoteEvent> notes{{36, 90, 0, 240}, {36, 100, 0, 240}};
    finaliseNotes(notes, a);
    ASSERT_EQ(notes[0].note, 36);
    EXPECT_EQ(notes[0].velocity, 100);
    EXPECT_NE(notes[1].note, 36);

    // An earlier note is cut 16 ticks before the next note of its pitch starts: 240 − 16 = 224.
    notes = {{42, 80, 0, 480}, {42, 80, 240, 480}};
    finaliseNotes(notes, a);
    EXPECT_EQ(notes[0].endTick, 224);

    // Here 10 − 16 would be negative, so the note keeps one tick and ends at 1.
    notes = {{42, 80, 0, 480}, {42, 80, 10, 480}};
    finaliseNotes(notes, a);
    EXPECT_EQ(notes[0].endTick, 1);
}

TEST(NoteRendering, FinaliseClipsAndClosesWithAHat)
{
    const auto a = arrangementOf(1);
    // The early kick is moved to 0. The note at the song's end, note 0 and velocity 0 are dropped.
    // The open hat keeps its start, but its velocity falls to 115 and its end to 3840.
    std::vector<MidiNoteEvent> notes{{36, 100, -50, 100},
                                     {38, 100, 3840, 4000},
                                     {0, 100, 0, 10},
                                     {38, 0, 0, 10},
                                     {46, 200, 3600, 9000}};
    finaliseNotes(notes, a);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].startTick, 0);
    EXPECT_EQ(notes[1].velocity, 115);
    EXPECT_EQ(notes[1].endTick, 3840); // already reaches the end: no closing hat

    // One short kick leaves the bar's last step empty, so a closing hat at velocity 42 fills it.
    notes = {{36, 100, 0, 240}};
    finaliseNotes(notes, a);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].note, 42);
    EXPECT_EQ(notes[1].velocity, 42);
    EXPECT_EQ(notes[1].startTick, 3600);
    EXPECT_EQ(notes[1].endTick, 3840);
}

TEST(NoteRendering, FinaliseSortsByStartNoteVelocityEnd)
{
    const auto a = arrangementOf(1);
    // Ties on start tick are broken by note number, not by insertion order.
    std::vector<MidiNoteEvent> notes{{42, 80, 480, 720}, {38, 80, 480, 720}, {36, 80, 0, 240}};
    finaliseNotes(notes, a);
    EXPECT_EQ(notes[0].note, 36);
    EXPECT_EQ(notes[1].note, 38);
    EXPECT_EQ(notes[2].note, 42);
}

} // namespace
} // namespace tambrelo
