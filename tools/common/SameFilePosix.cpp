#include "tools/common/SameFile.h"

#include <sys/stat.h>

namespace tambrelo::tools
{

bool isSameExistingFile(const juce::File& a, const juce::File& b)
{
    // The device and inode that the paths lead to, every link followed.
    struct stat first
    {
    }, second{};
    return ::stat(a.getFullPathName().toRawUTF8(), &first) == 0 &&
           ::stat(b.getFullPathName().toRawUTF8(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace tambrelo::tools
