#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// The processor's temporary files (capture WAV, generated MIDI file, drag copy) live in one
// folder, "QuorvalentCadrillo", under the system's temporary folder. Nothing empties it.
constexpr const char* tempFolderName = "QuorvalentCadrillo";

struct TempFolder
{
    juce::File folder;    // empty when the folder was refused
    juce::String problem; // why it was refused, as a log line; empty otherwise

    bool isUsable() const { return problem.isEmpty(); }
};

// Makes `parent`/QuorvalentCadrillo when missing. A folder that is a link (a symbolic link; on
// Windows also a junction) or belongs to another user is refused; where the temporary folder is
// shared by all users (Linux, macOS) ours is also made readable by its owner only. A folder that
// cannot be made is not refused: files in it then fail to open, as they would without the check.
TempFolder openTempFolderIn(const juce::File& parent);

// "quorvalent_capture_" + time "%Y%m%d_%H%M%S" + extension (a "." is put in front when missing).
// Names made within one second are the same.
juce::String tempCaptureFileName(juce::Time localTime, const juce::String& extension);

// "quorvalent_drag_" + wall-clock milliseconds + ".mid".
juce::String dragCopyFileName(juce::int64 wallClockMs);

// The processor's makeTempCaptureFile: a capture-style name for now in the temporary folder
// (made when missing); the file itself is not created. An empty File when the folder was
// refused, with the reason in *problem.
juce::File makeTempCaptureFile(const juce::String& extension, juce::String* problem = nullptr);
juce::File makeTempCaptureFileIn(const juce::File& parent, const juce::String& extension,
                                 juce::String* problem = nullptr);

// A drag-copy name for now in the temporary folder, like makeTempCaptureFile.
juce::File makeDragCopyFile(juce::String* problem = nullptr);
juce::File makeDragCopyFileIn(const juce::File& parent, juce::String* problem = nullptr);

// A newly written temporary file replaces the previous one: the previous file is deleted when it
// exists as a file and its path differs from the new one, compared ignoring case.
void deleteReplacedTempFile(const juce::File& previous, const juce::File& replacement);

} // namespace tambrelo
