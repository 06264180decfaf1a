/*
 * Makes the file a drag hands to the host: a fresh claimed copy of the generated MIDI, written
 * whole, so the generated file itself is never handed out and the job can still replace it. The
 * processor method holds stateLock for the whole copy.
 */
#include "processor/job/MidiDragCopy.h"

#include "processor/PluginProcessor.h"

#include "engine/midi/CompleteFileWrite.h"
#include "processor/files/TempFiles.h"
#include "processor/files/WholeFile.h"
#include "processor/log/LogFile.h"
#include "processor/log/LogLines.h"
#include "processor/state/UiSnapshot.h"

namespace tambrelo
{

bool copyFileCompletely(const juce::File& source, const juce::File& target)
{
    juce::MemoryBlock bytes;
    if (!source.existsAsFile() || !source.loadFileAsData(bytes))
    {
        // A folder at target is left alone, as replaceWholeFile does.
        if (!target.isDirectory())
            target.deleteFile();
        return false;
    }
    return replaceWholeFile(target, [&bytes](const juce::File& staging)
                            { return writeFileCompletely(staging, bytes); });
}

bool prepareMidiDragCopyIn(const juce::File& tempParent, const juce::File& generatedMidi,
                           juce::File& dragCopy, juce::File& out)
{
    if (!isNonEmptyFile(generatedMidi))
    {
        writeLog(dragSourceMissingLine);
        return false;
    }

    // The previous copy is deleted first, so this instance's drag copies do not pile up in the
    // folder.
    if (dragCopy.existsAsFile())
        dragCopy.deleteFile();

    juce::String problem;
    dragCopy = makeDragCopyFileIn(tempParent, &problem);
    if (problem.isNotEmpty())
        writeLog(problem);

    if (dragCopy != juce::File() && copyFileCompletely(generatedMidi, dragCopy) &&
        isNonEmptyFile(dragCopy))
    {
        out = dragCopy;
        writeLog(dragPreparedLine(dragCopy, dragCopy.getSize()));
        return true;
    }

    writeLog(dragCopyFailedLine);
    // Cleared so the next call does not delete a name this instance no longer holds.
    dragCopy = juce::File();
    return false;
}

} // namespace tambrelo

bool QuorvalentCadrilloAudioProcessor::prepareMidiDragFile(juce::File& out)
{
    // Held for the whole copy: the job cannot replace or delete the source meanwhile.
    const juce::ScopedLock lock(stateLock);
    return tambrelo::prepareMidiDragCopyIn(tambrelo::systemTempFolder(), generatedMidi, dragCopy,
                                           out);
}
