/*
 * Names and claims the processor's temporary files. Each make function picks a stem (the capture
 * time, the WAV's own name, or drag-copy milliseconds) and opens the private folder under the
 * given parent with openTempFolderIn. It then claims the first free numbered name with
 * claimNewFile. A refused folder gives an empty File and a log line in *problem, and the variants
 * without "In" pass systemTempFolder as the parent.
 */
#include "processor/files/TempFiles.h"

#include "processor/files/NewFile.h"
#include "processor/files/PrivateFolder.h"

namespace tambrelo
{

namespace
{

// The timestamp has whole seconds only, so two captures ending in the same second share a stem and
// claimNewFile's numbering tells them apart.
constexpr const char* captureFilePrefix = "quorvalent_capture_";
constexpr const char* captureTimeFormat = "%Y%m%d_%H%M%S";
constexpr const char* dragCopyPrefix = "quorvalent_drag_";
constexpr const char* midiExtension = ".mid"; // the generated file and its drag copies
// Far more instances than ever end a capture in one second; a bound all the same, so that a
// folder full of stray names fails the claim instead of searching on.
constexpr int maxClaimNumber = 1000;

// The log line names the folder only: the path above it may hold the user's name.
TempFolder refuse(const juce::File& folder, const juce::String& reason)
{
    // The prefix makes problem non-empty even when reason is empty, so isUsable always reports
    // this folder as refused.
    return {juce::File(), "Temporary folder refused: " + folder.getFileName() + " " + reason};
}

juce::String dotted(const juce::String& extension)
{
    // Either spelling works: "wav" and ".wav" both give ".wav"; an empty extension gives "."
    // alone.
    return extension.startsWithChar('.') ? extension : "." + extension;
}

juce::String captureStem(juce::Time localTime)
{
    return captureFilePrefix + localTime.formatted(captureTimeFormat);
}

juce::String dragCopyStem(juce::int64 wallClockMs)
{
    return dragCopyPrefix + juce::String(wallClockMs);
}

juce::File claimInFolder(const juce::File& parent, const juce::String& stem,
                         const juce::String& extension, juce::String* problem)
{
    // The folder is opened, and made when missing, on every claim, so a folder deleted between
    // claims is made again.
    const auto temp = openTempFolderIn(parent);
    // *problem is overwritten on every call and is empty when the folder was accepted, so callers
    // need not clear it first.
    if (problem != nullptr)
        *problem = temp.problem;
    return temp.isUsable() ? claimNewFile(temp.folder, stem, extension) : juce::File();
}

} // namespace

TempFolder openTempFolderIn(const juce::File& parent)
{
    const auto chosen = openPrivateFolderIn(parent);
    // Only a non-empty refusal rejects the folder; one that could not be made passes here, and its
    // files then fail to open.
    if (chosen.refusal.isNotEmpty())
        return refuse(chosen.folder, chosen.refusal);
    return {chosen.folder, {}};
}

juce::String tempCaptureFileName(juce::Time localTime, const juce::String& extension)
{
    return captureStem(localTime) + dotted(extension);
}

juce::String dragCopyFileName(juce::int64 wallClockMs)
{
    return dragCopyStem(wallClockMs) + midiExtension;
}

juce::File claimNewFile(const juce::File& folder, const juce::String& stem,
                        const juce::String& extension)
{
    const auto suffix = dotted(extension);
    for (int number = 1; number <= maxClaimNumber; ++number)
    {
        // Example: stem "take" and extension "mid" try take.mid, then take_2.mid, take_3.mid and
        // so on up to take_1000.mid; no name ever gets "_1".
        const auto name = number == 1 ? stem + suffix : stem + "_" + juce::String(number) + suffix;
        const auto file = folder.getChildFile(name);
        switch (createNewFile(file))
        {
        case NewFileOutcome::created:
            return file;
        case NewFileOutcome::taken:
            continue;
        case NewFileOutcome::failed:
            // Any failure other than a taken name ends the search at once instead of trying
            // further numbers.
            return {};
        }
    }
    return {};
}

juce::File makeTempCaptureFileIn(const juce::File& parent, const juce::String& extension,
                                 juce::String* problem)
{
    return claimInFolder(parent, captureStem(juce::Time::getCurrentTime()), extension, problem);
}

juce::File makeTempCaptureFile(const juce::String& extension, juce::String* problem)
{
    return makeTempCaptureFileIn(systemTempFolder(), extension, problem);
}

juce::File makeTempMidiFileIn(const juce::File& parent, const juce::File& wav,
                              juce::String* problem)
{
    // The WAV's stem is reused, so a capture claimed as quorvalent_capture_X_2.wav asks for
    // quorvalent_capture_X_2.mid first.
    return claimInFolder(parent, wav.getFileNameWithoutExtension(), midiExtension, problem);
}

juce::File makeTempMidiFileFor(const juce::File& wav, juce::String* problem)
{
    return makeTempMidiFileIn(systemTempFolder(), wav, problem);
}

juce::File makeDragCopyFileIn(const juce::File& parent, juce::String* problem)
{
    return claimInFolder(parent, dragCopyStem(juce::Time::currentTimeMillis()), midiExtension,
                         problem);
}

juce::File makeDragCopyFile(juce::String* problem)
{
    return makeDragCopyFileIn(systemTempFolder(), problem);
}

void deleteReplacedTempFile(const juce::File& previous, const juce::File& replacement)
{
    const auto previousPath = previous.getFullPathName();
    // With no previous file, or one already gone, there is nothing to delete.
    if (previousPath.isEmpty() || !previous.existsAsFile())
        return;
    // Paths that differ only in case can name one file, and deleting it would remove the
    // replacement itself.
    if (previousPath.equalsIgnoreCase(replacement.getFullPathName()))
        return;
    previous.deleteFile();
}

} // namespace tambrelo
