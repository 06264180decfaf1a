#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo::tools
{

// What stands at a path, as far as writing a file there goes. One platform file each:
// OutputPathPosix.cpp, OutputPathWindows.cpp.
enum class OutputPathKind
{
    missing,
    writableFile,
    readOnlyFile,
    folder,
    otherThanAFile, // a device, a pipe, a socket
    danglingLink,   // a link that leads to no file, or round in a loop
};

struct OutputPath
{
    OutputPathKind kind;
    juce::File file; // where a link leads; the path itself otherwise
};

OutputPath inspectOutputPath(const juce::File& path);

// Gives `staging` the permissions of `earlier` before it takes its place, where replacing a
// file does not keep them by itself.
void keepPermissions(const juce::File& earlier, const juce::File& staging);

} // namespace tambrelo::tools
