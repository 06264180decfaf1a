// SAVE MIDI...'s read of the generated part: its bytes, taken when the user clicks, so that the
// save needs no room in the temporary folder and no drag copy.
#include "processor/PluginProcessor.h"

#include "processor/log/LogFile.h"
#include "processor/log/LogLines.h"
#include "processor/state/UiSnapshot.h"

bool QuorvalentCadrilloAudioProcessor::readGeneratedMidi(juce::MemoryBlock& out)
{
    // Held for the whole read: the job cannot replace or delete the file meanwhile.
    const juce::ScopedLock lock(stateLock);
    juce::MemoryBlock bytes;
    if (!tambrelo::isNonEmptyFile(generatedMidi) || !generatedMidi.loadFileAsData(bytes) ||
        bytes.isEmpty())
    {
        tambrelo::writeLog(tambrelo::dragSourceMissingLine);
        return false;
    }
    out = std::move(bytes);
    return true;
}
