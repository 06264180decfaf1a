/*
 * Turns an arrangement's bar patterns into MIDI note events, in ticks at 960 per quarter note.
 * collectNotes places each hit with a known lane on its bar's sixteenth-step grid.
 * silenceBreakRanges and finaliseNotes then edit that vector in place: the first drops notes
 * inside break runs, the second clips to the song, sorts and trims same-pitch overlaps. Bar and
 * step lengths come only from the clamped metre, so every function here derives the same grid from
 * the arrangement.
 */
#include "engine/midi/NoteRendering.h"

#include "engine/model/HitLists.h"
#include "engine/model/Numeric.h"

#include <algorithm>
#include <climits>
#include <map>

namespace tambrelo
{

namespace
{
// Hits past this step are pulled back so every note starts inside its bar: in 4/4 a step is 240
// ticks, and 15.95 steps round to 3828, before the bar's end at 3840.
constexpr float maxRenderedStep = 15.95f;
// Longer notes are cut to three steps; a length below 1 counts as one step.
constexpr int maxRenderedLengthSteps = 3;
constexpr int breakPickupStep = 14;
constexpr int snareNote = 38;
constexpr int closedHatNote = 42;
// Ticks left between a note cut short and the next note of the same pitch that starts while it
// sounds.
constexpr int overlapGapTicks = 16;
constexpr int closingHatVelocity = 42;
constexpr int defaultBarVelocity = 90;

struct LaneNote
{
    const char* lane;
    int note;
};

// Lane names as laneToGmNote matches them after trimming and lower-casing; a lane not listed gives
// no note.
constexpr LaneNote laneNotes[] = {
    {"kick", 36},    {"snare", 38},  {"closed_hat", 42}, {"open_hat", 46},
    {"crash", 49},   {"ride", 51},   {"tom_1", 45},      {"tom_2", 50},
    {"tom_mid", 47}, {"perc_1", 39}, {"perc_2", 54},
};

std::vector<BreakRange> findBreakRanges(const DrumArrangement& arrangement)
{
    // A sorted copy, so the ranges come out in rising startBar order, which the binary search in
    // silenceBreakRanges relies on; sections with the same start keep their given order.
    auto sections = arrangement.sections;
    std::stable_sort(sections.begin(), sections.end(),
                     [](const auto& a, const auto& b) { return a.startBar < b.startBar; });

    // Lower-cased but not trimmed or canonicalised, so " break" is not a break.
    const auto isBreak = [](const ArrangementSection& s)
    { return s.label.toLowerCase() == "break"; };

    std::vector<BreakRange> ranges;
    for (size_t i = 0; i < sections.size(); ++i)
    {
        if (!isBreak(sections[i]))
            continue;

        // A break is at least one bar long, even when its endBar is at or before its start.
        BreakRange range{sections[i].startBar,
                         std::max(sections[i].startBar + 1, sections[i].endBar), false};
        // Later break sections that touch or overlap the run join it: bars 8..10 and 10..12 make
        // one range 8..12.
        while (i + 1 < sections.size() && isBreak(sections[i + 1]) &&
               sections[i + 1].startBar <= range.endBar)
        {
            ++i;
            range.endBar = std::max(range.endBar, sections[i].endBar);
        }
        // True when any section, break or not, comes after the run in start order.
        range.continues = i + 1 < sections.size();
        ranges.push_back(range);
    }
    return ranges;
}

// Holds 64-bit tick arithmetic to the int range instead of letting it wrap.
int saturate(long long ticks)
{
    return static_cast<int>(std::clamp<long long>(ticks, INT_MIN, INT_MAX));
}
} // namespace

int metreNumerator(const DrumArrangement& arrangement)
{
    return std::clamp(arrangement.numerator, 1, maxMetreNumerator);
}

int metreDenominator(const DrumArrangement& arrangement)
{
    return std::clamp(arrangement.denominator, 1, maxMetreDenominator);
}

int barTicks(const DrumArrangement& arrangement)
{
    // 4/4 gives 3840 ticks and 7/8 gives 7 * 3840 / 8 = 3360; integer division drops any
    // remainder.
    return metreNumerator(arrangement) * ticksPerWholeNote / metreDenominator(arrangement);
}

int stepTicks(const DrumArrangement& arrangement)
{
    // At least one tick: at 1/256 a bar is 15 ticks, and a sixteenth of it would round to 0.
    return std::max(barTicks(arrangement) / stepsPerBar, 1);
}

int totalTicks(const DrumArrangement& arrangement)
{
    // A song of 0 or fewer bars still counts as one bar long.
    return saturate(static_cast<long long>(barTicks(arrangement)) *
                    std::max(arrangement.totalBars, 1));
}

int laneToGmNote(const juce::String& lane)
{
    const auto key = lane.trim().toLowerCase();
    for (const auto& entry : laneNotes)
        if (key == entry.lane)
            return entry.note;
    return -1;
}

int clampVelocity(int velocity)
{
    return std::clamp(velocity, minHitVelocity, maxHitVelocity);
}

std::vector<MidiNoteEvent> collectNotes(const DrumArrangement& arrangement,
                                        const CancelCheck& cancel)
{
    const long long bar = barTicks(arrangement);
    const int step = stepTicks(arrangement);

    std::vector<MidiNoteEvent> notes;
    for (const auto& pattern : arrangement.bars)
    {
        // Checked once per bar; a cancelled call returns the notes of the bars done so far.
        if (cancel.cancelled())
            return notes;
        // barIndex places the bar, not its position in arrangement.bars, so the bars may come in
        // any order.
        const long long barStart = static_cast<long long>(pattern.barIndex) * bar;
        const long long halfBar = barStart + 8LL * step;

        for (const auto& hit : pattern.hits)
        {
            const int note = laneToGmNote(hit.lane);
            if (note < 0)
                continue;

            const float position = std::clamp(hit.step, 0.0f, maxRenderedStep);
            // Fractional steps round half away from zero: step 2.5 in 4/4 lands on tick 600.
            const long long start = barStart + roundHalfAway(static_cast<float>(step) * position);
            const long long length =
                static_cast<long long>(step) *
                (hit.lengthSteps >= 1 ? std::min(hit.lengthSteps, maxRenderedLengthSteps) : 1);

            long long end = start + length;
            // A note starting before the half-bar ends there at the latest: in 4/4 a three-step
            // note at step 6 spans 1440..2160 and is cut to 1920.
            if (pattern.halfBarCut && start < halfBar)
                end = std::min(halfBar, start + length);

            // A start before tick 0 (a negative barIndex) moves to 0, and the velocity is held to
            // 20..115.
            notes.push_back(
                {note, clampVelocity(hit.velocity), saturate(std::max(start, 0LL)), saturate(end)});
        }
    }
    return notes;
}

void silenceBreakRanges(std::vector<MidiNoteEvent>& notes, const DrumArrangement& arrangement)
{
    const auto ranges = findBreakRanges(arrangement);
    if (ranges.empty())
        return;

    const long long bar = barTicks(arrangement);
    const long long step = stepTicks(arrangement);

    // The first range that holds a note decides. The ranges start in rising order (the sections
    // were sorted), so it is the first range whose end, and so the largest end up to it, lies
    // past the note, if that range starts at or before the note: one search however many
    // ranges a long song has.
    std::vector<long long> largestEnd(ranges.size());
    long long largest = LLONG_MIN;
    for (size_t i = 0; i < ranges.size(); ++i)
        largestEnd[i] = largest = std::max(largest, ranges[i].endBar * bar);

    const auto silenced = [&](const MidiNoteEvent& n)
    {
        const auto first = static_cast<size_t>(
            std::upper_bound(largestEnd.begin(), largestEnd.end(), (long long)n.startTick) -
            largestEnd.begin());
        // Either no range ends past the note, or the first one that does starts after it, and
        // every later range starts later still.
        if (first == ranges.size() || ranges[first].startBar * bar > n.startTick)
            return false;
        const auto& range = ranges[first];
        // In 4/4, a run of bars 8..10 followed by another section keeps the snares from tick 9 *
        // 3840 + 14 * 240 = 37920 on.
        const bool pickup = range.continues && n.note == snareNote &&
                            n.startTick >= (range.endBar - 1) * bar + breakPickupStep * step;
        return !pickup;
    };

    notes.erase(std::remove_if(notes.begin(), notes.end(), silenced), notes.end());
}

void finaliseNotes(std::vector<MidiNoteEvent>& notes, const DrumArrangement& arrangement,
                   const CancelCheck& cancel)
{
    const int total = totalTicks(arrangement);
    const int step = stepTicks(arrangement);

    std::vector<MidiNoteEvent> clipped;
    clipped.reserve(notes.size() + 1);
    for (auto n : notes)
    {
        // Cancelled, it returns before writing back, leaving notes as they came in.
        if (cancel.cancelled())
            return;
        // Drops notes with no pitch or velocity, and those starting at or past the song's end.
        if (n.note <= 0 || n.velocity <= 0 || n.startTick >= total)
            continue;
        n.velocity = clampVelocity(n.velocity);
        n.startTick = std::max(n.startTick, 0);
        // The start is below total, so the end can be held between start + 1 and total, and the
        // note keeps at least one tick.
        n.endTick = std::min(std::max(n.endTick, n.startTick + 1), total);
        clipped.push_back(n);
    }

    // An empty song gets one bar of kick, hat, snare and hat on steps 0, 4, 8 and 12, each one
    // step long: in 4/4 at ticks 0, 960, 1920 and 2880.
    if (clipped.empty())
    {
        constexpr int defaultNotes[] = {36, 42, 38, 42};
        for (int k = 0; k < 4; ++k)
        {
            const int start = std::min(k * 4 * step, total - 1);
            clipped.push_back(
                {defaultNotes[k], defaultBarVelocity, start, std::min(start + step, total)});
        }
    }

    // For the same start and pitch, the loudest note and then the longest comes first, so it is
    // the one the loop below keeps.
    std::sort(clipped.begin(), clipped.end(),
              [](const MidiNoteEvent& a, const MidiNoteEvent& b)
              {
                  if (a.startTick != b.startTick)
                      return a.startTick < b.startTick;
                  if (a.note != b.note)
                      return a.note < b.note;
                  if (a.velocity != b.velocity)
                      return a.velocity > b.velocity;
                  return a.endTick > b.endTick;
              });

    std::vector<MidiNoteEvent> kept;
    kept.reserve(clipped.size() + 1);
    // Maps each pitch to the index in kept of its latest note; since starts rise, that is the only
    // note of the pitch a later note can overlap.
    std::map<int, size_t> latestByPitch;

    for (const auto& n : clipped)
    {
        if (cancel.cancelled())
            return;
        if (const auto found = latestByPitch.find(n.note); found != latestByPitch.end())
        {
            auto& previous = kept[found->second];
            if (n.startTick < previous.endTick)
            {
                // Notes with the same start and pitch collapse to one, the louder.
                if (n.startTick == previous.startTick)
                {
                    if (n.velocity > previous.velocity)
                        previous = n;
                    continue;
                }
                // For example, a note at 0..720 followed by one at 480 is cut to 0..464.
                previous.endTick = std::max(previous.startTick + 1, n.startTick - overlapGapTicks);
            }
        }

        if (n.startTick < total && n.startTick < n.endTick)
        {
            latestByPitch[n.note] = kept.size();
            kept.push_back(n);
        }
    }

    // When the last note in start order ends before the song does, a soft closed hat fills the
    // final step: in a one-bar 4/4 song, ticks 3600..3840.
    if (!kept.empty() && kept.back().endTick < total)
        kept.push_back({closedHatNote, closingHatVelocity, std::max(total - step, 0), total});

    notes = std::move(kept);
}

} // namespace tambrelo
