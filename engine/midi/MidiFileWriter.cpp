/*
 * Turns a drum arrangement into a single-track MIDI file. Notes are collected, break ranges are
 * silenced and the notes finalised. A tempo and a time signature event go at tick 0, then a
 * note-on and note-off pair for each note, all on the drum channel. Cancellation is checked
 * between the stages, and a cancelled run yields an empty sequence, empty bytes, or false from the
 * file write.
 */
#include "engine/midi/MidiFileWriter.h"

#include "engine/midi/CompleteFileWrite.h"
#include "engine/midi/NoteRendering.h"
#include "engine/model/Numeric.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace tambrelo
{

int tempoMicrosecondsPerQuarter(double bpm)
{
    // A bpm below 1 counts as 1. At 120 bpm the result is 60000000 / 120 = 500000. Very high tempi
    // round toward 0 and are held at 1.
    const double microseconds = 60000000.0 / std::max(bpm, 1.0);
    if (!(microseconds < static_cast<double>(maxTempoMicrosecondsPerQuarter)))
        return maxTempoMicrosecondsPerQuarter; // also catches NaN
    return std::max(roundHalfAway(microseconds), 1);
}

juce::MidiMessageSequence buildDrumSequence(const DrumArrangement& arrangement,
                                            const CancelCheck& cancel)
{
    auto notes = collectNotes(arrangement, cancel);
    if (cancel.cancelled())
        return {};
    silenceBreakRanges(notes, arrangement);
    finaliseNotes(notes, arrangement, cancel);

    juce::MidiMessageSequence sequence;
    sequence.addEvent(
        juce::MidiMessage::tempoMetaEvent(tempoMicrosecondsPerQuarter(arrangement.bpm)), 0.0);
    sequence.addEvent(juce::MidiMessage::timeSignatureMetaEvent(metreNumerator(arrangement),
                                                                metreDenominator(arrangement)),
                      0.0);

    for (const auto& note : notes)
    {
        if (cancel.cancelled())
            return {};
        // The mask keeps the pitch inside the 7-bit MIDI range 0 to 127.
        const auto pitch = note.note & 0x7f;
        sequence.addEvent(juce::MidiMessage::noteOn(gmDrumChannel, pitch,
                                                    static_cast<juce::uint8>(note.velocity)),
                          note.startTick);
        // Note-offs carry velocity 0 and sit at endTick, so a note's length is whatever
        // finaliseNotes left between its two ticks.
        sequence.addEvent(
            juce::MidiMessage::noteOff(gmDrumChannel, pitch, static_cast<juce::uint8>(0)),
            note.endTick);
    }

    if (cancel.cancelled())
        return {};
    // This links each note-on to its matching note-off in the sequence.
    sequence.updateMatchedPairs();
    return sequence;
}

juce::MemoryBlock midiFileBytes(const DrumArrangement& arrangement, const CancelCheck& cancel)
{
    auto sequence = buildDrumSequence(arrangement, cancel);
    if (cancel.cancelled())
        return {};
    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote(ticksPerQuarterNote);
    // Handed over rather than copied: at the bar bound a copy of its millions of events would
    // take a second that no cancel can cut short. The track is the file's own, never const.
    midiFile.addTrack({});
    // After the swap the local sequence is empty and the file's track holds every event.
    const_cast<juce::MidiMessageSequence*>(midiFile.getTrack(0))->swapWith(sequence);

    juce::MemoryOutputStream bytes;
    // The file is written as MIDI format 1, and a failed write gives empty bytes.
    if (!midiFile.writeTo(bytes, 1))
        return {};
    return bytes.getMemoryBlock();
}

bool writeMidiFile(const DrumArrangement& arrangement, const juce::File& target,
                   const CancelCheck& cancel)
{
    const auto bytes = midiFileBytes(arrangement, cancel);
    if (cancel.cancelled())
        return false;
    // The old target is removed before the write. If the bytes are empty, nothing is written,
    // false is returned and no file is left at the target.
    target.deleteFile();
    return !bytes.isEmpty() && writeFileCompletely(target, bytes);
}

} // namespace tambrelo
