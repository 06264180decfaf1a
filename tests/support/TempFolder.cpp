#include "tests/support/TempFolder.h"

namespace tambrelo::test
{

TempFolder::TempFolder()
    : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getNonexistentChildFile("tambrelo_test_", "", false))
{
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

} // namespace tambrelo::test
