#pragma once

#include "tests/support/ArtefactImages.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tambrelo::test
{

// Paints a component (with its children) into an image over an opaque ground, so that the
// pixels of a view that leaves parts unpainted are well defined.
inline juce::Image paintView(juce::Component& view, juce::Colour ground = juce::Colours::black)
{
    juce::Image image(juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    juce::Graphics g(image);
    g.fillAll(ground);
    view.paintEntireComponent(g, true);
    return image;
}

// A software renderer that counts the glyphs it is asked to draw, wherever they fall.
class GlyphCountingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph(int glyphNumber, const juce::AffineTransform& transform) override
    {
        ++glyphs;
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(glyphNumber, transform);
    }

    int glyphs = 0;
};

// How many glyphs a paint of the component (with its children) draws.
inline int glyphsPaintedBy(juce::Component& view)
{
    juce::Image image(juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    GlyphCountingRenderer renderer(image);
    juce::Graphics g(renderer);
    view.paintEntireComponent(g, true);
    return renderer.glyphs;
}

// Saves an image as <artefacts>/views/<name>.png for a look by eye.
inline void saveArtefact(const juce::Image& image, const juce::String& name)
{
    saveArtefactPng(juce::File(TAMBRELO_TEST_ARTEFACTS), "views", image, name);
}

inline testing::AssertionResult pixelNear(const juce::Image& image, int x, int y,
                                          juce::Colour expected, int tolerance = 2)
{
    const auto actual = image.getPixelAt(x, y);
    const bool near = std::abs(actual.getRed() - expected.getRed()) <= tolerance &&
                      std::abs(actual.getGreen() - expected.getGreen()) <= tolerance &&
                      std::abs(actual.getBlue() - expected.getBlue()) <= tolerance;
    if (near)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString(false)
           << ", expected " << expected.toDisplayString(false);
}

// Number of pixels in an area that differ from a colour by more than the tolerance.
inline int pixelsUnlike(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                        int tolerance = 8)
{
    int count = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (!pixelNear(image, x, y, colour, tolerance))
                ++count;
    return count;
}

// The two images have the same pixels in an area.
inline bool sameImages(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// The opaque result of drawing a colour over a ground.
inline juce::Colour over(juce::Colour ground, juce::Colour top)
{
    return ground.overlaidWith(top);
}

} // namespace tambrelo::test
