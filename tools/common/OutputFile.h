#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tambrelo::tools
{

// The file that a tool writes for an output path the user gave: the path itself, or the file
// that a link there leads to (the link stays a link). None, with why in `problem`, when the
// path cannot take the file: a folder, a device, a pipe or anything else but a regular file
// stands there, or a read-only file, or a link that leads to no file. Nothing at the path
// refused is touched.
juce::File outputFileFor(const juce::File& path, juce::String& problem);

// Writes `file` whole or not at all: `write` fills a hidden file beside it, which takes its
// place in one step once `write` succeeded, with the permissions of the file it replaces. On any
// failure the file that stood there stays as it was, and no hidden file is left.
bool replaceOutputFile(const juce::File& file,
                       const std::function<bool(const juce::File& staging)>& write);

} // namespace tambrelo::tools
