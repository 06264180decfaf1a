/*
 * POSIX side of the regular-file stream. A path is opened without blocking, the descriptor itself
 * is checked with fstat, and reads use pread at explicit offsets.
 */
#include "engine/analysis/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tambrelo::platform
{

std::optional<OpenedFile> openIfRegular(const juce::File& file)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd =
        ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info
    {
    };
    // Whatever the descriptor is, it is closed before returning, unless it is a regular file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return std::nullopt;
    }
    return OpenedFile{fd, (juce::int64)info.st_size};
}

int readAt(std::intptr_t handle, juce::int64 position, void* destination, int bytes)
{
    // pread leaves the descriptor's offset alone. Both an error (-1) and end of file become 0,
    // which stops RegularFileStream::read.
    const auto n = ::pread((int)handle, destination, (size_t)bytes, (off_t)position);
    return n > 0 ? (int)n : 0;
}

void closeFile(std::intptr_t handle)
{
    ::close((int)handle);
}

} // namespace tambrelo::platform
