#include "processor/files/NewFile.h"

#include "processor/files/PosixOpen.h"

#include <unistd.h>

namespace tambrelo
{

NewFileOutcome createNewFile(const juce::File& file)
{
    // O_EXCL: created only when nothing of the name exists, not even a link to nowhere.
    const int descriptor = openPosixFile(file, O_WRONLY | O_CREAT | O_EXCL);
    if (descriptor < 0)
        return errno == EEXIST ? NewFileOutcome::taken : NewFileOutcome::failed;
    ::close(descriptor);
    return NewFileOutcome::created;
}

} // namespace tambrelo
