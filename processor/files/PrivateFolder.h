#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

struct PrivateFolder
{
    juce::File folder;    // where the processor's temporary files go for the parent given
    juce::String refusal; // why that folder is unsafe (e.g. "is a symbolic link."); else empty
};

// Makes the processor's temporary folder under `parent` when missing and checks that it is safe
// to keep its files in: a real folder of the current user's, not a link to somewhere else. The
// folder is `parent`/QuorvalentCadrillo; on Linux and macOS, where another user can make names
// in `parent` (the shared /tmp), it is one of the user's own instead, and where another user
// could rename a folder on the way to it, or has taken its name, the user's own folder in the
// user's cache folder (see PrivateFolderPosix.cpp). A folder that cannot be made, or a file in
// its place, is not refused: files in it then fail to open, as they would without the check.
// One platform file each, PrivateFolderPosix.cpp and PrivateFolderWindows.cpp, which also
// define systemTempFolder (TempFiles.h).
PrivateFolder openPrivateFolderIn(const juce::File& parent);

} // namespace tambrelo
