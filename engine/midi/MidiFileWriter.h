#pragma once

#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"
#include "engine/model/HostMusicalBounds.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tambrelo
{

// Slower tempi than a tempo event's three bytes carry (maxTempoMicrosecondsPerQuarter, about
// 3.58 BPM) get the largest value.
int tempoMicrosecondsPerQuarter(double bpm);

// The arrangement's notes as one sequence: tempo and time signature at tick 0, then a note-on
// and note-off on channel 10 for every rendered note, pairs matched. Cancelled, it returns an
// unfinished sequence.
juce::MidiMessageSequence buildDrumSequence(const DrumArrangement& arrangement,
                                            const CancelCheck& cancel = {});

// The bytes of the format-1 Standard MIDI File of the arrangement, as writeMidiFile writes them;
// empty if the framework could not write them or the check was cancelled.
juce::MemoryBlock midiFileBytes(const DrumArrangement& arrangement, const CancelCheck& cancel = {});

// Writes a format-1 Standard MIDI File at 960 ticks per quarter note, replacing any file of
// that name. True only when every byte is on disk; a failed or short write leaves no file behind.
// Cancelled, it returns false and leaves a file of that name as it was.
bool writeMidiFile(const DrumArrangement& arrangement, const juce::File& target,
                   const CancelCheck& cancel = {});

} // namespace tambrelo
