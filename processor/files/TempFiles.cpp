#include "processor/files/TempFiles.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#define TAMBRELO_SHARED_TEMP_FOLDER 1
#else
#define TAMBRELO_SHARED_TEMP_FOLDER 0
#endif

namespace tambrelo
{

namespace
{

constexpr const char* captureFilePrefix = "quorvalent_capture_";
constexpr const char* captureTimeFormat = "%Y%m%d_%H%M%S";
constexpr const char* dragCopyPrefix = "quorvalent_drag_";
constexpr const char* dragCopyExtension = ".mid";

// The log line names the folder only: the path above it may hold the user's name.
TempFolder refuse(const char* reason)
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

#if TAMBRELO_SHARED_TEMP_FOLDER
    // Other users can create names in a shared temporary folder: our folder must be a real
    // folder of ours that only we can enter, or they could plant links to files of ours in it.
    constexpr mode_t ownerOnly = S_IRWXU;
    const auto pathText = folder.getFullPathName();
    const char* const path = pathText.toRawUTF8();
    if (::mkdir(path, ownerOnly) != 0 && errno != EEXIST)
        return {folder, {}};

    struct stat info
    {
    };
    if (::lstat(path, &info) != 0)
        return {folder, {}};
    if (S_ISLNK(info.st_mode))
        return refuse("is a symbolic link.");
    if (!S_ISDIR(info.st_mode))
        return {folder, {}}; // in the way like an unmakeable folder: files in it fail to open
    if (info.st_uid != ::geteuid())
        return refuse("belongs to another user.");
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(path, ownerOnly) != 0)
        return refuse("could not be made private.");
#else
    // The temporary folder is the user's own here.
    folder.createDirectory();
#endif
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
