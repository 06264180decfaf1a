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
    const double microseconds = 60000000.0 / std::max(bpm, 1.0);
    if (!(microseconds < static_cast<double>(maxTempoMicrosecondsPerQuarter)))
        return maxTempoMicrosecondsPerQuarter; // also catches NaN
    return std::max(roundHalfAway(microseconds), 1);
}

juce::MidiMessageSequence buildDrumSequence(const DrumArrangement& arrangement)
{
    auto notes = collectNotes(arrangement);
    silenceBreakRanges(notes, arrangement);
    finaliseNotes(notes, arrangement);

    juce::MidiMessageSequence sequence;
    sequence.addEvent(
        juce::MidiMessage::tempoMetaEvent(tempoMicrosecondsPerQuarter(arrangement.bpm)), 0.0);
    sequence.addEvent(juce::MidiMessage::timeSignatureMetaEvent(metreNumerator(arrangement),
                                                                metreDenominator(arrangement)),
                      0.0);

    for (const auto& note : notes)
    {
        const auto pitch = note.note & 0x7f;
        sequence.addEvent(juce::MidiMessage::noteOn(gmDrumChannel, pitch,
                                                    static_cast<juce::uint8>(note.velocity)),
                          note.startTick);
        sequence.addEvent(
            juce::MidiMessage::noteOff(gmDrumChannel, pitch, static_cast<juce::uint8>(0)),
            note.endTick);
    }

    sequence.updateMatchedPairs();
    return sequence;
}

juce::MemoryBlock midiFileBytes(const DrumArrangement& arrangement)
{
    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote(ticksPerQuarterNote);
    midiFile.addTrack(buildDrumSequence(arrangement));

    juce::MemoryOutputStream bytes;
    if (!midiFile.writeTo(bytes, 1))
        return {};
    return bytes.getMemoryBlock();
}

bool writeMidiFile(const DrumArrangement& arrangement, const juce::File& target)
{
    const auto bytes = midiFileBytes(arrangement);
    target.deleteFile();
    return !bytes.isEmpty() && writeFileCompletely(target, bytes);
}

} // namespace tambrelo
