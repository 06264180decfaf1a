#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// Appends the bytes to the end of `file` (created when missing) in one write opened for
// appending as the operating system guarantees it, so that lines of other processes appending
// at the same moment are neither overwritten nor cut into. False when nothing or not all of it
// could be written. One platform file each: AppendToFilePosix.cpp, AppendToFileWindows.cpp.
bool appendToFile(const juce::File& file, const char* bytes, size_t size);

} // namespace tambrelo
