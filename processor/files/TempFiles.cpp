#include "processor/files/TempFiles.h"

#include "processor/files/PrivateFolder.h"

namespace tambrelo
{

namespace
{

constexpr const char* captureFilePrefix = "quorvalent_capture_";
constexpr const char* captureTimeFormat = "%Y%m%d_%H%M%S";
constexpr const char* dragCopyPrefix = "quorvalent_drag_";
constexpr const char* dragCopyExtension = ".mid";

// The log line names the folder only: the path above it may hold the user's name.
TempFolder refuse(const juce::String& reason)
{
    return {juce::File(),
            juce::String("Temporary folder refused: ") + tempFolderName + " " + reason};
}

juce::File childOfUsableFolder(const TempFolder& temp, const juce::String& name,
                               juce::String* problem)
{
    if (problem != nullptr)
        *problem = temp.problem;
    return temp.isUsable() ? temp.folder.getChildFile(name) : juce::File();
}

} // namespace

TempFolder openTempFolderIn(const juce::File& parent)
{
    const auto folder = parent.getChildFile(tempFolderName);
    parent.createDirectory();

    if (const auto reason = makePrivateFolder(folder); reason.isNotEmpty())
        return refuse(reason);
    return {folder, {}};
}

juce::String tempCaptureFileName(juce::Time localTime, const juce::String& extension)
{
    const auto suffix = extension.startsWithChar('.') ? extension : "." + extension;
    return captureFilePrefix + localTime.formatted(captureTimeFormat) + suffix;
}

juce::String dragCopyFileName(juce::int64 wallClockMs)
{
    return dragCopyPrefix + juce::String(wallClockMs) + dragCopyExtension;
}

juce::File makeTempCaptureFileIn(const juce::File& parent, const juce::String& extension,
                                 juce::String* problem)
{
    return childOfUsableFolder(openTempFolderIn(parent),
                               tempCaptureFileName(juce::Time::getCurrentTime(), extension),
                               problem);
}

juce::File makeTempCaptureFile(const juce::String& extension, juce::String* problem)
{
    return makeTempCaptureFileIn(juce::File::getSpecialLocation(juce::File::tempDirectory),
                                 extension, problem);
}

juce::File makeDragCopyFileIn(const juce::File& parent, juce::String* problem)
{
    return childOfUsableFolder(openTempFolderIn(parent),
                               dragCopyFileName(juce::Time::currentTimeMillis()), problem);
}

juce::File makeDragCopyFile(juce::String* problem)
{
    return makeDragCopyFileIn(juce::File::getSpecialLocation(juce::File::tempDirectory), problem);
}

void deleteReplacedTempFile(const juce::File& previous, const juce::File& replacement)
{
    const auto previousPath = previous.getFullPathName();
    if (previousPath.isEmpty() || !previous.existsAsFile())
        return;
    if (previousPath.equalsIgnoreCase(replacement.getFullPathName()))
        return;
    previous.deleteFile();
}

} // namespace tambrelo
