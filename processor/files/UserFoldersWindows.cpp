#include "processor/files/UserFolders.h"

namespace tambrelo
{

// The framework asks the shell for these folders (SHGetSpecialFolderPath), which reads the
// user's profile, not this process's environment: an empty APPDATA or USERPROFILE moves none of
// them. A folder the shell cannot give is an empty File.

juce::File userHomeFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

juce::File userApplicationDataFolder()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
}

juce::File userDocumentsFolder()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
}

} // namespace tambrelo
