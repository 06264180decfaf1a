#include "editor/views/HeatMapImage.h"

#include "editor/look/Palette.h"

#include <algorithm>

namespace tambrelo
{

namespace
{
constexpr float groundShadeTop = 0.58f;
constexpr juce::uint8 groundShadeAlpha = 0x2e;
constexpr float silentCellLimit = 0.005f;
constexpr juce::uint8 cellAlpha = 0xe6;
constexpr float cellOverlap = 0.25f;

juce::Rectangle<float> groundShadeArea(int width, int height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    return {0.0f, groundShadeTop * h, w, std::max(h - groundShadeTop * h, 0.0f)};
}

// Calls f(column, bin, colour) for every cell that is drawn, in drawing order.
template <typename Function>
void forEachCell(const std::vector<float>& values, int columns, int bins, Function&& f)
{
    if (columns <= 0 || bins <= 0 || values.empty())
        return;

    const size_t binCount = static_cast<size_t>(bins);
    for (int i = 0; i < columns; ++i)
    {
        const size_t columnStart = binCount * static_cast<size_t>(i);
        if (columnStart >= values.size())
            break; // a short snapshot draws only the cells it holds
        for (int j = 0; j < bins; ++j)
        {
            const size_t index = columnStart + static_cast<size_t>(j);
            if (index >= values.size())
                break;
            const float v = values[index];
            if (!(v > silentCellLimit))
                continue;
            f(i, j, spectrogramColour(std::min(v, 1.0f)).withAlpha(cellAlpha));
        }
    }
}

// Walks the pixels of a fractional rectangle, in window coordinates, as the software renderer
// does inside a rectangular clip: corners, edges and the inside, each with its coverage. The
// pixels are handed over relative to the image's origin in the window.
class FractionalRectangle
{
public:
    FractionalRectangle(juce::Rectangle<float> areaInWindow, juce::Rectangle<int> clipInWindow)
        : area(areaInWindow), clip(clipInWindow)
    {
    }

    template <class Renderer>
    void iterate(Renderer& r) const noexcept
    {
        const juce::RenderingHelpers::FloatRectangleRasterisingInfo f(area);
        const int ox = clip.getX(), oy = clip.getY();
        const int clipLeft = clip.getX(), clipRight = clip.getRight();
        const int clipTop = clip.getY(), clipBottom = clip.getBottom();

        if (!(f.totalBottom > clipTop && f.totalTop < clipBottom && f.totalRight > clipLeft &&
              f.totalLeft < clipRight))
            return;

        if (f.isOnePixelWide())
        {
            if (f.topAlpha != 0 && f.totalTop >= clipTop)
            {
                r.setEdgeTableYPos(f.totalTop - oy);
                r.handleEdgeTablePixel(f.left - ox, f.topAlpha);
            }
            const int y1 = std::max(clipTop, f.top);
            const int h = std::min(f.bottom, clipBottom) - y1;
            if (h > 0)
                r.handleEdgeTableRectangleFull(f.left - ox, y1 - oy, 1, h);
            if (f.bottomAlpha != 0 && f.bottom < clipBottom)
            {
                r.setEdgeTableYPos(f.bottom - oy);
                r.handleEdgeTablePixel(f.left - ox, f.bottomAlpha);
            }
            return;
        }

        const int clippedLeft = std::max(f.left, clipLeft);
        const int clippedWidth = std::min(f.right, clipRight) - clippedLeft;
        const bool doLeftAlpha = f.leftAlpha != 0 && f.totalLeft >= clipLeft;
        const bool doRightAlpha = f.rightAlpha != 0 && f.right < clipRight;

        if (f.topAlpha != 0 && f.totalTop >= clipTop)
        {
            r.setEdgeTableYPos(f.totalTop - oy);
            if (doLeftAlpha)
                r.handleEdgeTablePixel(f.totalLeft - ox, f.getTopLeftCornerAlpha());
            if (clippedWidth > 0)
                r.handleEdgeTableLine(clippedLeft - ox, clippedWidth, f.topAlpha);
            if (doRightAlpha)
                r.handleEdgeTablePixel(f.right - ox, f.getTopRightCornerAlpha());
        }

        const int y1 = std::max(clipTop, f.top);
        const int h = std::min(f.bottom, clipBottom) - y1;
        if (h == 1)
        {
            r.setEdgeTableYPos(y1 - oy);
            if (doLeftAlpha)
                r.handleEdgeTablePixel(f.totalLeft - ox, f.leftAlpha);
            if (clippedWidth > 0)
                r.handleEdgeTableLineFull(clippedLeft - ox, clippedWidth);
            if (doRightAlpha)
                r.handleEdgeTablePixel(f.right - ox, f.rightAlpha);
        }
        else if (h > 1)
        {
            if (doLeftAlpha)
                r.handleEdgeTableRectangle(f.totalLeft - ox, y1 - oy, 1, h, f.leftAlpha);
            if (clippedWidth > 0)
                r.handleEdgeTableRectangleFull(clippedLeft - ox, y1 - oy, clippedWidth, h);
            if (doRightAlpha)
                r.handleEdgeTableRectangle(f.right - ox, y1 - oy, 1, h, f.rightAlpha);
        }

        if (f.bottomAlpha != 0 && f.bottom < clipBottom)
        {
            r.setEdgeTableYPos(f.bottom - oy);
            if (doLeftAlpha)
                r.handleEdgeTablePixel(f.totalLeft - ox, f.getBottomLeftCornerAlpha());
            if (clippedWidth > 0)
                r.handleEdgeTableLine(clippedLeft - ox, clippedWidth, f.bottomAlpha);
            if (doRightAlpha)
                r.handleEdgeTablePixel(f.right - ox, f.getBottomRightCornerAlpha());
        }
    }

private:
    juce::Rectangle<float> area;
    juce::Rectangle<int> clip;
};

} // namespace

juce::Rectangle<float> HeatMapImage::cellArea(int column, int bin, int columns, int bins, int width,
                                              int height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float cw = w / static_cast<float>(std::max(columns, 1));
    const float rh = h / static_cast<float>(std::max(bins, 1));
    return {static_cast<float>(column) * cw, h - static_cast<float>(bin + 1) * rh,
            std::max(cw + cellOverlap, 1.0f), std::max(rh + cellOverlap, 1.0f)};
}

void HeatMapImage::paintDirect(juce::Graphics& g, const std::vector<float>& values, int columns,
                               int bins, int width, int height)
{
    g.fillAll(spectrogramHotColour);
    g.setColour(blackColour.withAlpha(groundShadeAlpha));
    g.fillRect(groundShadeArea(width, height));

    forEachCell(values, columns, bins,
                [&](int i, int j, juce::Colour colour)
                {
                    g.setColour(colour);
                    g.fillRect(cellArea(i, j, columns, bins, width, height));
                });
}

void HeatMapImage::render(const std::vector<float>& values, int columns, int bins,
                          const Layout& layout)
{
    madeFor = layout;
    if (layout.width <= 0 || layout.height <= 0)
    {
        pixels = {};
        return;
    }
    if (pixels.getWidth() != layout.width || pixels.getHeight() != layout.height)
        pixels = juce::Image(juce::Image::RGB, layout.width, layout.height, false,
                             juce::SoftwareImageType());

    {
        juce::Graphics g(pixels);
        g.fillAll(spectrogramHotColour);
    }

    // The window's renderer rounds each rectangle where it lies in the window: the rectangles
    // are moved there in float, as it does, and the pixels written back relative to the image.
    const juce::Image::BitmapData data(pixels, juce::Image::BitmapData::readWrite);
    const juce::Rectangle<int> clip(layout.origin.x, layout.origin.y, layout.width, layout.height);
    const auto offset = layout.origin.toFloat();
    const auto fill = [&](juce::Rectangle<float> area, juce::Colour colour)
    {
        FractionalRectangle cells(area + offset, clip);
        juce::RenderingHelpers::EdgeTableFillers::renderSolidFill(
            cells, data, colour.getPixelARGB(), false, static_cast<juce::PixelRGB*>(nullptr));
    };

    fill(groundShadeArea(layout.width, layout.height), blackColour.withAlpha(groundShadeAlpha));
    forEachCell(values, columns, bins,
                [&](int i, int j, juce::Colour colour)
                { fill(cellArea(i, j, columns, bins, layout.width, layout.height), colour); });
}

} // namespace tambrelo
