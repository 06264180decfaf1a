#include "processor/files/PrivateFolder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tambrelo
{

// Other users can create names in a shared temporary folder: our folder must be a real folder
// of ours that only we can enter, or they could plant links to files of ours in it.
juce::String makePrivateFolder(const juce::File& folder)
{
    constexpr mode_t ownerOnly = S_IRWXU;
    const auto pathText = folder.getFullPathName();
    const char* const path = pathText.toRawUTF8();
    if (::mkdir(path, ownerOnly) != 0 && errno != EEXIST)
        return {};

    struct stat info
    {
    };
    if (::lstat(path, &info) != 0)
        return {};
    if (S_ISLNK(info.st_mode))
        return "is a symbolic link.";
    if (!S_ISDIR(info.st_mode))
        return {}; // in the way like an unmakeable folder: files in it fail to open
    if (info.st_uid != ::geteuid())
        return "belongs to another user.";
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(path, ownerOnly) != 0)
        return "could not be made private.";
    return {};
}

} // namespace tambrelo
