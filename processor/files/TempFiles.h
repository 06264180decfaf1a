#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// The processor's temporary files (capture WAV, generated MIDI file, drag copy) live in one
// folder, "QuorvalentCadrillo", under the system's temporary folder (systemTempFolder); where
// other users can make names there, or change the way to it, one of the user's own instead (see
// openTempFolderIn). Nothing empties it.
constexpr const char* tempFolderName = "QuorvalentCadrillo";

// The system's temporary folder: the framework's, except that a TMPDIR that is set but empty
// counts as unset (the framework takes it as it stands, which puts the folder at the root of
// the file system).
juce::File systemTempFolder();

struct TempFolder
{
    juce::File folder;    // empty when the folder was refused
    juce::String problem; // why it was refused, as a log line; empty otherwise

    bool isUsable() const { return problem.isEmpty(); }
};

// Makes the processor's folder under `parent` when missing: `parent`/QuorvalentCadrillo, or on
// Linux and macOS, where other users can make names in `parent` (as in /tmp), the user's own
// `parent`/QuorvalentCadrillo-<uid>. Where another user could rename or replace a folder on the
// way to it (one they may write in without the sticky bit, or one of theirs), or has taken that
// name first, the user's own QuorvalentCadrillo in the user's cache folder ($XDG_CACHE_HOME,
// else ~/.cache) instead; nothing is made where others could change the way. Every folder on
// the way is checked, none listed, so the cost is the same whatever others make beside it. A
// folder that is a link (a symbolic link; on Windows also a junction) or belongs to another user
// is refused; on Linux and macOS ours is also made readable by its owner only. A folder that
// cannot be made is not refused: files in it then fail to open, as they would without the check.
TempFolder openTempFolderIn(const juce::File& parent);

// "quorvalent_capture_" + time "%Y%m%d_%H%M%S" + extension (a "." is put in front when missing):
// the name a capture ending at that time asks for first.
juce::String tempCaptureFileName(juce::Time localTime, const juce::String& extension);

// "quorvalent_drag_" + wall-clock milliseconds + ".mid".
juce::String dragCopyFileName(juce::int64 wallClockMs);

// Every temporary file is claimed: `stem` + extension in `folder` is created, empty, only when
// nothing of that name exists (see NewFile.h), so that no other instance or process can hold it;
// a name that is taken gets "_2", "_3", ... before its extension. The file is then the caller's
// alone to write, replace and delete. An empty File when none could be created (the folder is
// missing or cannot be written, or every number up to 1000 is taken).
juce::File claimNewFile(const juce::File& folder, const juce::String& stem,
                        const juce::String& extension);

// The processor's makeTempCaptureFile: a claimed file in the temporary folder (made when
// missing), named for now as tempCaptureFileName says. An empty File when the folder was
// refused, with the reason in *problem, or when no name could be claimed.
juce::File makeTempCaptureFile(const juce::String& extension, juce::String* problem = nullptr);
juce::File makeTempCaptureFileIn(const juce::File& parent, const juce::String& extension,
                                 juce::String* problem = nullptr);

// The MIDI file of a capture: a claimed file named as the capture WAV, with ".mid".
juce::File makeTempMidiFileFor(const juce::File& wav, juce::String* problem = nullptr);
juce::File makeTempMidiFileIn(const juce::File& parent, const juce::File& wav,
                              juce::String* problem = nullptr);

// A claimed drag copy named for now, like makeTempCaptureFile.
juce::File makeDragCopyFile(juce::String* problem = nullptr);
juce::File makeDragCopyFileIn(const juce::File& parent, juce::String* problem = nullptr);

// A newly written temporary file replaces the previous one: the previous file is deleted when it
// exists as a file and its path differs from the new one, compared ignoring case. Both are files
// this instance claimed, so no other instance's file is ever deleted.
void deleteReplacedTempFile(const juce::File& previous, const juce::File& replacement);

} // namespace tambrelo
