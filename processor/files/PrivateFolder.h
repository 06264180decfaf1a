#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// Makes `folder` when missing and checks that it is safe to keep the processor's temporary
// files in: a real folder of the current user's, not a link to somewhere else. Returns why it is
// not (the end of a log line, e.g. "is a symbolic link."), or an empty string. A folder that
// cannot be made, or a file in its place, is not refused: files in it then fail to open, as they
// would without the check. One platform file each: PrivateFolderPosix.cpp,
// PrivateFolderWindows.cpp.
juce::String makePrivateFolder(const juce::File& folder);

} // namespace tambrelo
