#include "processor/job/MidiDragCopy.h"

#include "processor/PluginProcessor.h"

#include "processor/files/TempFiles.h"
#include "processor/files/WholeFile.h"
#include "processor/log/LogFile.h"
#include "processor/log/LogLines.h"
#include "processor/state/UiSnapshot.h"

namespace tambrelo
{

namespace
{

// All the bytes on disk, or false.
bool writeAllBytes(const juce::File& file, const juce::MemoryBlock& bytes)
{
    {
        juce::FileOutputStream out(file);
        if (out.failedToOpen() || !out.write(bytes.getData(), bytes.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return file.getSize() == (juce::int64)bytes.getSize();
}

} // namespace

bool copyFileCompletely(const juce::File& source, const juce::File& target)
{
    juce::MemoryBlock bytes;
    if (!source.existsAsFile() || !source.loadFileAsData(bytes))
    {
        if (!target.isDirectory())
            target.deleteFile();
        return false;
    }
    return replaceWholeFile(target, [&bytes](const juce::File& staging)
                            { return writeAllBytes(staging, bytes); });
}

bool prepareMidiDragCopyIn(const juce::File& tempParent, const juce::File& generatedMidi,
                           juce::File& dragCopy, juce::File& out)
{
    if (!isNonEmptyFile(generatedMidi))
    {
        writeLog(dragSourceMissingLine);
        return false;
    }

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
