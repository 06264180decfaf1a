#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// Copies source to target so that target is either complete or absent: the bytes go to a
// temporary file beside target, which replaces target in one step once it holds all of them
// (replaceWholeFile). False, with no file at target, when anything fails.
bool copyFileCompletely(const juce::File& source, const juce::File& target);

// The processor's prepareMidiDragFile, with its fields passed in: the caller holds its state
// lock for the whole call. Makes a fresh "quorvalent_drag_<ms>.mid" copy of generatedMidi in the
// temporary folder under tempParent, in a name claimed as claimNewFile says (another instance's
// copy of the same millisecond keeps its name; this one gets "_2"), deleting the previous copy
// first, and writes the log line of the outcome. True: dragCopy and out name the new copy. False:
// out is left alone; dragCopy is cleared when the copy failed, kept when there was no source to
// copy.
bool prepareMidiDragCopyIn(const juce::File& tempParent, const juce::File& generatedMidi,
                           juce::File& dragCopy, juce::File& out);

} // namespace tambrelo
