#pragma once

#include "tests/support/UserFolders.h"

#include <juce_core/juce_core.h>

namespace tambrelo::test
{

// The user's folders point into a fresh folder for the test, so the log and the temporary files
// land there (see UserFolders.h); the previous setting comes back afterwards.
class ScopedUserFolders
{
    juce::File root; // named by a UUID: test processes run side by side

public:
    ScopedUserFolders()
        : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("tambrelo_test_" + juce::Uuid().toString())),
          home(created(root.getChildFile("home"))), tmp(created(root.getChildFile("tmp"))),
          redirect(home, tmp)
    {
    }

    ~ScopedUserFolders() { root.deleteRecursively(); }

    juce::File home, tmp;
    // The processor's own temporary folder.
    juce::File captureFolder() const { return tmp.getChildFile("QuorvalentCadrillo"); }

private:
    static juce::File created(const juce::File& folder)
    {
        folder.createDirectory();
        return folder;
    }

    UserFolderRedirect redirect;
};

} // namespace tambrelo::test
