#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tambrelo::tools
{

// The file that a path argument names, as the system resolves it, relative to the current
// folder. The framework resolves ".." as text, so "L/../song.wav" with L a link to B/sub would
// be ./song.wav where the system opens B/song.wav. One platform file each: on POSIX the
// realpath of the longest leading part that exists, the rest (an output and folders not made
// yet) following as written (SystemPathPosix.cpp); on Windows what GetFullPathNameW makes of it,
// which is textual there too (SystemPathWindows.cpp). Nothing, with why in `problem`, when
// what the system gives is not text.
std::optional<juce::File> systemFile(const juce::String& path, juce::String& problem);

// The same with the path's last name kept as written: its folder is what the system resolves,
// but a link at the name itself is not followed, so the file keeps the name the user gave it.
std::optional<juce::File> systemFileAsNamed(const juce::String& path, juce::String& problem);

} // namespace tambrelo::tools
