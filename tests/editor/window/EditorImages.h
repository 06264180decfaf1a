#pragma once

#include "editor/look/Palette.h"
#include "tests/support/ArtefactImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tambrelo::test
{

inline juce::Image paintEditor(juce::Component& editor)
{
    return editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
}

inline bool sameColour(juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// Pixels of the area within the tolerance of a colour.
inline int pixelsLike(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                      int tolerance = 3)
{
    int count = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (sameColour(image.getPixelAt(x, y), colour, tolerance))
                ++count;
    return count;
}

// Pixels drawn in the accent (titles, captions, the meter).
inline int accentPixels(const juce::Image& image, juce::Rectangle<int> area, int tolerance = 12)
{
    return pixelsLike(image, area, accentColour, tolerance);
}

// Whether the drag target's square (691, 196, 62 x 62) shows this image rather than the other
// drag images: the mean colour distance to each, stretched over the window background.
inline double distanceToDragImage(const juce::Image& shot, const juce::Image& dragImage,
                                  const juce::Image& background)
{
    const juce::Rectangle<int> area{691, 196, 62, 62};
    juce::Image reference(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g(reference);
        g.drawImage(background, 0, 0, area.getWidth(), area.getHeight(), area.getX() * 2,
                    area.getY() * 2, area.getWidth() * 2, area.getHeight() * 2);
        g.drawImage(dragImage, reference.getBounds().toFloat(),
                    juce::RectanglePlacement::stretchToFit);
    }
    double total = 0.0;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto a = shot.getPixelAt(area.getX() + x, area.getY() + y);
            const auto b = reference.getPixelAt(x, y);
            total += std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
                     std::abs(a.getBlue() - b.getBlue());
        }
    return total / (area.getWidth() * area.getHeight());
}

// Saves an image as <artefacts>/window/<name>.png for a look by eye.
inline void saveWindowArtefact(const juce::Image& image, const juce::String& name)
{
    saveArtefactPng(juce::File(TAMBRELO_TEST_ARTEFACTS), "window", image, name);
}

// With TAMBRELO_REFERENCE_ARTEFACTS naming the artefacts folder of another build (the main
// branch's, say), the image must equal <reference>/window/<name>.png pixel for pixel; without
// it there is nothing to compare with.
inline void expectSameAsReferenceArtefact(const juce::Image& image, const juce::String& name)
{
    const char* folder = std::getenv("TAMBRELO_REFERENCE_ARTEFACTS");
    if (folder == nullptr || *folder == 0)
        return;
    const auto file = juce::File(folder).getChildFile("window").getChildFile(name + ".png");
    const auto reference = juce::ImageFileFormat::loadFrom(file);
    ASSERT_TRUE(reference.isValid()) << file.getFullPathName();
    ASSERT_EQ(reference.getBounds(), image.getBounds()) << name;

    int differing = 0;
    juce::Rectangle<int> where;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).withAlpha(juce::uint8(255)) !=
                reference.getPixelAt(x, y).withAlpha(juce::uint8(255)))
            {
                const juce::Rectangle<int> pixel(x, y, 1, 1);
                where = differing++ == 0 ? pixel : where.getUnion(pixel);
            }
    EXPECT_EQ(differing, 0) << name << ": within " << where.toString();
}

} // namespace tambrelo::test
