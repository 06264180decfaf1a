#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tambrelo::test
{

// Points this process's per-user folders, where the plug-in keeps its log and its temporary
// files, at test folders while it lives; the previous setting comes back afterwards. One platform
// file each (UserFoldersPosix.cpp, UserFoldersWindows.cpp) says how.
class UserFolderRedirect
{
public:
    UserFolderRedirect(const juce::File& home, const juce::File& tmp);
    ~UserFolderRedirect();

    UserFolderRedirect(const UserFolderRedirect&) = delete;
    UserFolderRedirect& operator=(const UserFolderRedirect&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved;
};

// Makes the system's temporary folder `folder` from now on (until the redirect ends).
void pointTemporaryFolderAt(const juce::File& folder);

} // namespace tambrelo::test
