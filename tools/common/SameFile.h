#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo::tools
{

// Whether both paths name one existing file, however they reach it (another spelling of the
// path, a symbolic or hard link, a case that the file system ignores): writing to one would
// write over the other. False when either does not exist. One platform file each:
// SameFilePosix.cpp, SameFileWindows.cpp.
bool isSameExistingFile(const juce::File& a, const juce::File& b);

} // namespace tambrelo::tools
