#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo::test
{

// A fresh folder under the system temporary folder, deleted with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const juce::File& path() const noexcept { return folder; }
    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }

private:
    juce::File folder;
};

} // namespace tambrelo::test
