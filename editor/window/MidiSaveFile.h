#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// Where a name chosen in the save dialog is written: ".mid" (any case) is kept, another
// extension is replaced by ".mid" and a name without one gets ".mid" appended.
juce::File midiSaveTarget(const juce::File& chosen);

// The dialog warned only about the name the user typed: when ".mid" made it another name that
// already exists, the user has to agree before that file is replaced.
bool saveNeedsReplaceConfirmation(const juce::File& chosen, const juce::File& target);

} // namespace tambrelo
