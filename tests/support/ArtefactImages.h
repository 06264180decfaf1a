#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace tambrelo::test
{

// Saves an image as <artefacts folder>/<subfolder>/<name>.png for a look by eye.
inline void saveArtefactPng(const juce::File& artefacts, const juce::String& subfolder,
                            const juce::Image& image, const juce::String& name)
{
    const auto folder = artefacts.getChildFile(subfolder);
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    ASSERT_TRUE(out.openedOk() && png.writeImageToStream(image, out)) << name;
}

} // namespace tambrelo::test
