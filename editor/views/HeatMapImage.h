#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tambrelo
{

// The spectrogram's ground and heat map, drawn once into an image whenever the snapshot
// changes, so that a frame only copies it. The cells are the same fractional rectangles as
// filling each with Graphics::fillRect, blended by the framework's own software-renderer
// fill: the pixels are the ones that filling them into the window would give. The cell edges
// are rounded where the view lies in the window, so the image is made for that place.
class HeatMapImage
{
public:
    struct Layout
    {
        int width = 0, height = 0;
        juce::Point<int> origin; // the view's top-left in the painted window
    };

    // The rectangle of cell (column, bin) in a view w x h holding `columns` columns of `bins`
    // bins: columns spread over the width, bin 0 at the bottom, neighbours overlapping by a
    // quarter pixel.
    static juce::Rectangle<float> cellArea(int column, int bin, int columns, int bins, int width,
                                           int height);

    // Draws the ground and the cells straight into g (any transform); what the image holds.
    static void paintDirect(juce::Graphics& g, const std::vector<float>& values, int columns,
                            int bins, int width, int height);

    // Draws the ground and the cells into the image for this layout, then dims it all with
    // black at dimAlpha (0 for none), as an overlay filling the view would.
    void render(const std::vector<float>& values, int columns, int bins, const Layout& layout,
                juce::uint8 dimAlpha);

    const juce::Image& image() const noexcept { return pixels; }
    const Layout& layout() const noexcept { return madeFor; }
    juce::uint8 dimming() const noexcept { return madeWithDim; }

private:
    // The cells' colours (alpha 0: not drawn) for the values; those of the last render are
    // kept, so that a history moved on by a column, or grown by one, computes only the new.
    void updateColours(const std::vector<float>& values, int columns, int bins);

    juce::Image pixels;
    juce::Image ground; // the ground alone, for this layout: copied under every render
    Layout madeFor;
    juce::uint8 madeWithDim = 0;

    std::vector<float> colouredValues;
    std::vector<juce::PixelARGB> colours;
    int colouredBins = 0;
};

} // namespace tambrelo
