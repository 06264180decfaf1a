#include "processor/log/AppendToFile.h"

#include "processor/files/PosixOpen.h"

#include <unistd.h>

namespace tambrelo
{

bool appendToFile(const juce::File& file, const char* bytes, size_t size)
{
    const int descriptor = openPosixFile(file, O_WRONLY | O_CREAT | O_APPEND);
    if (descriptor < 0)
        return false;

    // O_APPEND moves to the end and writes in one step. A write cut short (a full disk) is
    // not continued: the rest could land after another process's line.
    ssize_t written = -1;
    do
        written = ::write(descriptor, bytes, size);
    while (written < 0 && errno == EINTR);
    ::close(descriptor);
    return written == static_cast<ssize_t>(size);
}

} // namespace tambrelo
