#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace tambrelo
{

// A file that the user named (SAVE MIDI..., the tools' outputs) is written whole or not at all.
// The file written is the one the path names: the path itself, or the file that a link there
// leads to (the link stays a link). Its bytes go into a file of a short hidden name beside it,
// which takes its place in one step once every byte is on disk, with the permissions of the
// file it replaces: until then the earlier file stays whole, and a write that fails leaves no
// part of the new one. Any name the system accepts can be written so.

// The file that writing to `path` writes, or nothing, with why in `problem` (naming the path),
// when the path cannot take one: a folder, a device, a pipe or anything else but a regular file
// stands there, a read-only file, a link that leads to no file, or a name longer than its folder
// takes. Nothing at the path is touched. A missing file, or its missing folder, is the write's
// to try.
std::optional<juce::File> userFileTarget(const juce::File& path, juce::String& problem);

// Writes `bytes` as the file `path` names. False, with why in `problem`, when the path is
// refused as above (it is looked at again here) or the write fails.
bool writeUserFile(const juce::File& path, const juce::MemoryBlock& bytes, juce::String& problem);

// The same for content that `write` puts into the file it is given (not there yet, beside the
// file named); it returns whether it wrote the whole file.
using UserFileWriter = std::function<bool(const juce::File& staging)>;
bool writeUserFile(const juce::File& path, const UserFileWriter& write, juce::String& problem);

} // namespace tambrelo
