#include "tests/support/TempFolder.h"

namespace tambrelo::test
{

TempFolder::TempFolder()
    // A random name: test processes run in parallel and must never share (or delete) a folder.
    : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getChildFile("tambrelo_test_" + juce::Uuid().toString()))
{
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

} // namespace tambrelo::test
