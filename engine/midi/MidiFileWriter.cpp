#include "engine/midi/MidiFileWriter.h"

#include "engine/midi/NoteRendering.h"
#include "engine/model/Numeric.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace tambrelo
{

namespace
{
constexpr int outputBufferBytes = 32768;
} // namespace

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
    sequence.addEvent(juce::MidiMessage::tempoMetaEvent(tempoMicrosecondsPerQuarter(arrangement.bpm)),
                      0.0);
    sequence.addEvent(juce::MidiMessage::timeSignatureMetaEvent(metreNumerator(arrangement),
                                                                metreDenominator(arrangement)),
                      0.0);

    for (const auto& note : notes)
    {
        const auto pitch = note.note & 0x7f;
        sequence.addEvent(juce::MidiMessage::noteOn(gmDrumChannel, pitch,
                                                    static_cast<juce::uint8>(note.velocity)),
                          note.startTick);
        sequence.addEvent(juce::MidiMessage::noteOff(gmDrumChannel, pitch, static_cast<juce::uint8>(0)),
                          note.endTick);
    }

    sequence.updateMatchedPairs();
    return sequence;
}

bool writeMidiFile(const DrumArrangement& arrangement, const juce::File& target)
{
    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote(ticksPerQuarterNote);
    midiFile.addTrack(buildDrumSequence(arrangement));

    target.deleteFile();

    bool written = false;
    {
        auto stream = target.createOutputStream(outputBufferBytes);
        if (stream == nullptr || !stream->openedOk())
            return false;

        // FileOutputStream appends to an existing file: if the delete above failed, the old
        // bytes must not stay in front of the new file.
        written = stream->setPosition(0) && stream->truncate().wasOk() &&
                  midiFile.writeTo(*stream, 1);
        stream->flush();
        written = written && stream->getStatus().wasOk();
    }

    if (!written)
        target.deleteFile();
    return written;
}

} // namespace tambrelo
