#pragma once

// Included by the POSIX platform files only.

#include <juce_core/juce_core.h>

#include <cerrno>
#include <fcntl.h>

namespace tambrelo
{

// open(2) on the file with the given flags (O_CLOEXEC added), with the permissions the
// framework's streams give a new file, again when a signal interrupted it. The descriptor, or
// -1 with errno set.
inline int openPosixFile(const juce::File& file, int flags)
{
    constexpr mode_t readableByAll = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    const auto path = file.getFullPathName();
    int descriptor = -1;
    do
        descriptor = ::open(path.toRawUTF8(), flags | O_CLOEXEC, readableByAll);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

} // namespace tambrelo
