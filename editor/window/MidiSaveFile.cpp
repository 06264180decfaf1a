#include "editor/window/MidiSaveFile.h"

namespace tambrelo
{
namespace
{

constexpr const char* midiExtension = ".mid";

} // namespace

juce::File midiSaveTarget(const juce::File& chosen)
{
    if (chosen.hasFileExtension(midiExtension))
        return chosen;
    return chosen.withFileExtension(midiExtension);
}

bool saveNeedsReplaceConfirmation(const juce::File& chosen, const juce::File& target)
{
    return target != chosen && target.exists();
}

bool writeFileReplacing(const juce::File& source, const juce::File& target)
{
    if (!source.existsAsFile() || source.getSize() <= 0 || target.isDirectory())
        return false;

    // A sibling, so the final step is a rename within one folder; deleted again on failure.
    juce::TemporaryFile temp(target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileInputStream in(source);
        juce::FileOutputStream out(temp.getFile());
        if (!in.openedOk() || !out.openedOk())
            return false;

        const auto size = in.getTotalLength();
        if (out.writeFromInputStream(in, -1) != size)
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // A rename over the target (ReplaceFile on Windows); juce::File::moveFileTo would delete
    // the target first and lose it if the move then failed.
    return temp.getFile().replaceFileIn(target);
}

} // namespace tambrelo
