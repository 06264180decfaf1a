#pragma once

#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"
#include "engine/model/HostMusicalBounds.h"

#include <vector>

namespace tambrelo
{

constexpr int ticksPerQuarterNote = 960;
constexpr int ticksPerWholeNote = 4 * ticksPerQuarterNote;
constexpr int stepsPerBar = 16;
constexpr int gmDrumChannel = 10;

// Held to what a time-signature event can carry (maxMetreNumerator, maxMetreDenominator), which
// keeps the tick arithmetic far from 32-bit overflow.
int metreNumerator(const DrumArrangement& arrangement);   // clamped to 1..255
int metreDenominator(const DrumArrangement& arrangement); // clamped to 1..256

int barTicks(const DrumArrangement& arrangement);
int stepTicks(const DrumArrangement& arrangement);
int totalTicks(const DrumArrangement& arrangement); // saturates at INT_MAX

// General MIDI drum note of a lane (trimmed, lower-cased); -1 when the text is no lane.
int laneToGmNote(const juce::String& lane);
int clampVelocity(int velocity);

// Cancelled, these two stop at the bar (the note) they reached.
std::vector<MidiNoteEvent> collectNotes(const DrumArrangement& arrangement,
                                        const CancelCheck& cancel = {});

// Removes notes that start inside runs of "break" sections, but for a snare pickup on or after
// step 14 of the run's last bar when another section follows.
void silenceBreakRanges(std::vector<MidiNoteEvent>& notes, const DrumArrangement& arrangement);

// Clips to the song, supplies a default bar when empty, sorts, resolves overlaps per pitch
// and closes the song with a hat.
void finaliseNotes(std::vector<MidiNoteEvent>& notes, const DrumArrangement& arrangement,
                   const CancelCheck& cancel = {});

} // namespace tambrelo
