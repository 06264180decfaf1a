#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// The user's own folders: where the log goes and where the save dialog starts. Each is an empty
// File when the system reports none, so that nothing is made or offered at the root of the file
// system. The framework takes a HOME that is set but empty as the root; here it counts as unset.
// One platform file each: UserFoldersPosix.cpp, UserFoldersWindows.cpp.

// Linux: $HOME when it is an absolute path (not empty), else the user's entry in the password
// database.
// Windows: the user's profile folder.
juce::File userHomeFolder();

// Linux: ~/.config (or the XDG_CONFIG_HOME line of ~/.config/user-dirs.dirs, as the framework
// reads it). Windows: the roaming application-data folder.
juce::File userApplicationDataFolder();

// Linux: the XDG_DOCUMENTS_DIR line of ~/.config/user-dirs.dirs, else ~/Documents. Windows: the
// documents folder.
juce::File userDocumentsFolder();

} // namespace tambrelo
