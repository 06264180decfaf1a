/*
 * Turns the name picked in a save dialog into the .mid file that gets written, and flags any
 * overwrite the dialog did not announce.
 */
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
    // A name kept unchanged was already confirmed by the dialog itself.
    return target != chosen && target.exists();
}

} // namespace tambrelo
