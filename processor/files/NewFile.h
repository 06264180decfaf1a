#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

enum class NewFileOutcome
{
    created, // the file is new and empty, and the caller's
    taken,   // a file, folder or link of that name exists already
    failed   // anything else: the folder is missing or cannot be written
};

// Creates `file` empty only when nothing of its name exists, in one step of the operating
// system's: of two instances or processes asking for one name at once, exactly one gets it.
// One platform file each: NewFilePosix.cpp, NewFileWindows.cpp.
NewFileOutcome createNewFile(const juce::File& file);

} // namespace tambrelo
