#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace tambrelo
{

// A stream put between a writer and the file it writes, given the file's own stream. Tests put
// one there that loses bytes the way a full disk does.
using OutputStreamFilter =
    std::function<std::unique_ptr<juce::OutputStream>(juce::OutputStream& file)>;

// Writes `bytes` as the whole of `file`, over whatever it held. The framework's file stream
// reports a short write as success, so besides every write and the flush, the size on disk
// after closing must be the size of `bytes`. False on any failure, and the file is removed.
bool writeFileCompletely(const juce::File& file, const juce::MemoryBlock& bytes,
                         const OutputStreamFilter& filter = {});

} // namespace tambrelo
