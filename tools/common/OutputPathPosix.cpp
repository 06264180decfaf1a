#include "tools/common/OutputPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace tambrelo::tools
{

OutputPath inspectOutputPath(const juce::File& path)
{
    const auto name = path.getFullPathName();
    struct stat here
    {
    };
    // Whatever keeps the path from being looked at (a missing folder, a file in place of one)
    // keeps the file from being written too: that failure is the write's to report.
    if (::lstat(name.toRawUTF8(), &here) != 0)
        return {OutputPathKind::missing, path};

    auto file = path;
    struct stat target = here;
    if (S_ISLNK(here.st_mode))
    {
        char resolved[PATH_MAX];
        if (::realpath(name.toRawUTF8(), resolved) == nullptr || ::stat(resolved, &target) != 0)
            return {OutputPathKind::danglingLink, path};
        file = juce::File(juce::String::fromUTF8(resolved));
    }

    if (S_ISDIR(target.st_mode))
        return {OutputPathKind::folder, file};
    if (!S_ISREG(target.st_mode))
        return {OutputPathKind::otherThanAFile, file};
    // The mode bits as well: for root, access() calls every file writable.
    constexpr mode_t anyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    const bool writable =
        (target.st_mode & anyWrite) != 0 && ::access(file.getFullPathName().toRawUTF8(), W_OK) == 0;
    return {writable ? OutputPathKind::writableFile : OutputPathKind::readOnlyFile, file};
}

void keepPermissions(const juce::File& earlier, const juce::File& staging)
{
    struct stat before
    {
    };
    if (::stat(earlier.getFullPathName().toRawUTF8(), &before) == 0)
        ::chmod(staging.getFullPathName().toRawUTF8(), before.st_mode & 07777);
}

} // namespace tambrelo::tools
