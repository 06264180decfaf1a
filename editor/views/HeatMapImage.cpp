/*
 * Paints a spectrogram snapshot, either straight through a Graphics or into a cached image that a
 * frame can simply copy. The snapshot holds each column's bins contiguously, and bin 0 is drawn at
 * the bottom. forEachCell is the walk both paths share, so both skip the same silent cells in the
 * same order. render keeps a ground image (fill plus a lower shade) for each layout and copies it
 * under every render. It then blends each drawn cell with the framework's software solid fill over
 * a FractionalRectangle, which rasterises a fractional rectangle at its window position so the
 * rounding matches a direct window paint. updateColours keeps the cells' colours between renders.
 */
#include "editor/views/HeatMapImage.h"

#include "editor/look/Palette.h"

#include <algorithm>
#include <cstring>

namespace tambrelo
{

namespace
{
// The shade covers the height from 0.58 h down: for h = 100, a band from y 58 that is 42 high.
constexpr float groundShadeTop = 0.58f;
constexpr juce::uint8 groundShadeAlpha = 0x2e;
// Cells whose value is at or below this are skipped by both paths.
constexpr float silentCellLimit = 0.005f;
constexpr juce::uint8 cellAlpha = 0xe6;
// Each cell is this much wider and taller than its share, so neighbours overlap rather than meet
// exactly.
constexpr float cellOverlap = 0.25f;

juce::Rectangle<float> groundShadeArea(int width, int height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    return {0.0f, groundShadeTop * h, w, std::max(h - groundShadeTop * h, 0.0f)};
}

juce::Colour cellColour(float v)
{
    // Values above 1 are clamped. Values at or below the silent limit never get here, because
    // isDrawn rejects them first.
    return spectrogramColour(std::min(v, 1.0f)).withAlpha(cellAlpha);
}

bool isDrawn(float v)
{
    return v > silentCellLimit; // also false for a value that is not a number
}

// Calls f(column, bin, index) for every cell that is drawn, in drawing order.
template <typename Function>
void forEachCell(const std::vector<float>& values, int columns, int bins, Function&& f)
{
    // Nothing is drawn for an empty grid or an empty snapshot.
    if (columns <= 0 || bins <= 0 || values.empty())
        return;

    const size_t binCount = static_cast<size_t>(bins);
    for (int i = 0; i < columns; ++i)
    {
        // Column i's bins start at bins * i. For 4 columns of 3 bins with only 10 values, columns
        // 0 to 2 are walked in full and column 3 stops after index 9.
        const size_t columnStart = binCount * static_cast<size_t>(i);
        if (columnStart >= values.size())
            break; // a short snapshot draws only the cells it holds
        for (int j = 0; j < bins; ++j)
        {
            const size_t index = columnStart + static_cast<size_t>(j);
            if (index >= values.size())
                break;
            if (isDrawn(values[index]))
                f(i, j, index);
        }
    }
}

// Walks the pixels of a fractional rectangle, in window coordinates, as the software renderer
// does inside a rectangular clip: corners, edges and the inside, each with its coverage. The
// pixels are handed over relative to the image's origin in the window.
class FractionalRectangle
{
public:
    using Rasterising = juce::RenderingHelpers::FloatRectangleRasterisingInfo;

    // Holds a reference to the rasterising info, so it must not outlive it; in render each one
    // lives for a single fill call.
    FractionalRectangle(const Rasterising& rasterising, juce::Rectangle<int> clipInWindow)
        : f(rasterising), clip(clipInWindow)
    {
    }

    template <class Renderer>
    void iterate(Renderer& r) const noexcept
    {
        // Every y position and x offset handed to the renderer is taken relative to the clip's
        // top-left, which is where the bitmap data begins.
        const int ox = clip.getX(), oy = clip.getY();
        const int clipLeft = clip.getX(), clipRight = clip.getRight();
        const int clipTop = clip.getY(), clipBottom = clip.getBottom();

        // A rectangle wholly outside the clip draws nothing.
        if (!(f.totalBottom > clipTop && f.totalTop < clipBottom && f.totalRight > clipLeft &&
              f.totalLeft < clipRight))
            return;

        // A one-pixel-wide rectangle is a top pixel, a full vertical run and a bottom pixel, with
        // no corner blends.
        if (f.isOnePixelWide())
        {
            // A partial top or bottom row is drawn only when it lies inside the clip; a row cut
            // off by the clip is dropped, not clamped.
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

        // The fully covered columns are cut to the clip. The partial left and right columns are
        // drawn only when they lie inside it.
        const int clippedLeft = std::max(f.left, clipLeft);
        const int clippedWidth = std::min(f.right, clipRight) - clippedLeft;
        const bool doLeftAlpha = f.leftAlpha != 0 && f.totalLeft >= clipLeft;
        const bool doRightAlpha = f.rightAlpha != 0 && f.right < clipRight;

        // The partial top row blends its corners with the corner alphas and its inner run with
        // topAlpha.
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
        // A single full row uses the line callbacks after setting its y; taller runs use the
        // rectangle callbacks, which take their own y.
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

        // The partial bottom row mirrors the top one, using the bottom corner alphas.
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
    const Rasterising& f;
    juce::Rectangle<int> clip;
};

} // namespace

juce::Rectangle<float> HeatMapImage::cellArea(int column, int bin, int columns, int bins, int width,
                                              int height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Zero or negative counts are treated as 1 to avoid dividing by zero. Example: 200 x 100 with
    // 50 columns and 20 bins gives a 4 x 5 share; cell (3, 0) is at (12, 95) and 4.25 x 5.25.
    const float cw = w / static_cast<float>(std::max(columns, 1));
    const float rh = h / static_cast<float>(std::max(bins, 1));
    // Each size is at least 1 pixel, so a share below a pixel still covers one.
    return {static_cast<float>(column) * cw, h - static_cast<float>(bin + 1) * rh,
            std::max(cw + cellOverlap, 1.0f), std::max(rh + cellOverlap, 1.0f)};
}

void HeatMapImage::paintDirect(juce::Graphics& g, const std::vector<float>& values, int columns,
                               int bins, int width, int height)
{
    // Draws the same ground and cells as render, but through g's own renderer, so any transform
    // works. No dimming is added here.
    g.fillAll(spectrogramHotColour);
    g.setColour(blackColour.withAlpha(groundShadeAlpha));
    g.fillRect(groundShadeArea(width, height));

    forEachCell(values, columns, bins,
                [&](int i, int j, size_t index)
                {
                    g.setColour(cellColour(values[index]));
                    g.fillRect(cellArea(i, j, columns, bins, width, height));
                });
}

void HeatMapImage::updateColours(const std::vector<float>& values, int columns, int bins)
{
    // n caps the colours at columns x bins, so values beyond the grid are never coloured.
    const size_t n = std::min(values.size(), static_cast<size_t>(std::max(columns, 0)) *
                                                 static_cast<size_t>(std::max(bins, 0)));
    const size_t column = static_cast<size_t>(std::max(bins, 0));
    const size_t kept = colouredValues.size();

    std::vector<juce::PixelARGB> next(n);
    size_t known = 0;
    // Colours are reused only when the bin count is unchanged and nonzero; otherwise every one is
    // recomputed.
    if (bins == colouredBins && column > 0)
    {
        // Growth: kept 9 values (3 columns of 3) followed now by 12 values that start with them
        // gives known = 9, and only 3 colours are computed.
        if (n >= kept && std::equal(colouredValues.begin(), colouredValues.end(), values.begin()))
            known = kept; // the history grew
        else if (n == kept && n > column &&
                 std::equal(values.begin(), values.begin() + static_cast<long>(n - column),
                            colouredValues.begin() + static_cast<long>(column)))
            known = n - column; // the history moved on by a column
        // A grown history keeps its colours in place, while a moved one takes them from one column
        // on. In the moved case, 9 kept values with the first 6 new values equal to old 3 to 8
        // copies colours 3 to 8 to 0 to 5. When no case matched, known is 0 and nothing is copied.
        const size_t from = known == kept ? 0 : column;
        std::copy(colours.begin() + static_cast<long>(from),
                  colours.begin() + static_cast<long>(from + known), next.begin());
    }
    for (size_t k = known; k < n; ++k)
        next[k] = isDrawn(values[k]) ? cellColour(values[k]).getPixelARGB() : juce::PixelARGB();

    colours = std::move(next);
    // Only the n coloured values are kept, so the next comparison covers exactly the cells that
    // have colours.
    colouredValues.assign(values.begin(), values.begin() + static_cast<long>(n));
    colouredBins = bins;
}

void HeatMapImage::render(const std::vector<float>& values, int columns, int bins,
                          const Layout& layout, juce::uint8 dimAlpha)
{
    // A layout counts as the same only when an image already exists.
    const bool sameLayout = pixels.isValid() && layout.width == madeFor.width &&
                            layout.height == madeFor.height && layout.origin == madeFor.origin;
    madeFor = layout;
    madeWithDim = dimAlpha;
    // An empty layout drops both images, so the next non-empty render rebuilds the ground.
    if (layout.width <= 0 || layout.height <= 0)
    {
        pixels = {};
        ground = {};
        return;
    }

    // The window's renderer rounds each rectangle where it lies in the window: the rectangles
    // are moved there in float, as it does, and the pixels written back relative to the image.
    const juce::Rectangle<int> clip(layout.origin.x, layout.origin.y, layout.width, layout.height);
    const auto offset = layout.origin.toFloat();
    // renderSolidFill, with replaceContents false, blends the colour over the data; the PixelRGB
    // pointer type selects the RGB pixel format of both images.
    const auto fill = [&](const juce::Image::BitmapData& data,
                          const FractionalRectangle::Rasterising& rasterising,
                          juce::PixelARGB colour)
    {
        FractionalRectangle cells(rasterising, clip);
        juce::RenderingHelpers::EdgeTableFillers::renderSolidFill(
            cells, data, colour, false, static_cast<juce::PixelRGB*>(nullptr));
    };

    // The ground is rebuilt for a new size or origin, because the shade's rounding depends on
    // where the view lies in the window.
    if (!sameLayout)
    {
        ground = juce::Image(juce::Image::RGB, layout.width, layout.height, false,
                             juce::SoftwareImageType());
        {
            juce::Graphics g(ground);
            g.fillAll(spectrogramHotColour);
        }
        const juce::Image::BitmapData data(ground, juce::Image::BitmapData::readWrite);
        fill(
            data,
            FractionalRectangle::Rasterising(groundShadeArea(layout.width, layout.height) + offset),
            blackColour.withAlpha(groundShadeAlpha).getPixelARGB());
        // pixels starts as a separate copy of the ground, with the same size and format.
        pixels = ground.createCopy();
    }

    updateColours(values, columns, bins);
    {
        const juce::Image::BitmapData from(ground, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData data(pixels, juce::Image::BitmapData::readWrite);
        // Both images share size and format, so each row is width x pixelStride bytes. Restoring
        // the ground row by row removes the previous render's cells and dimming.
        for (int y = 0; y < layout.height; ++y)
            std::memcpy(data.getLinePointer(y), from.getLinePointer(y),
                        static_cast<size_t>(layout.width * data.pixelStride));

        // A cell's left and right edges depend on its column only, its top and bottom on its
        // bin only: they are rounded once per column and once per bin.
        std::vector<FractionalRectangle::Rasterising> byColumn, byBin;
        // For example, 50 columns and 20 bins round 70 rectangles instead of 1000.
        for (int i = 0; i < columns; ++i)
            byColumn.emplace_back(cellArea(i, 0, columns, bins, layout.width, layout.height) +
                                  offset);
        for (int j = 0; j < bins; ++j)
            byBin.emplace_back(cellArea(0, j, columns, bins, layout.width, layout.height) + offset);

        forEachCell(values, columns, bins,
                    [&](int i, int j, size_t index)
                    {
                        // Skips a cell without a computed colour.
                        if (index >= colours.size())
                            return;
                        // The top, bottom and their alphas come from the cell's bin; the left,
                        // right and their alphas come from its column. The corner alphas are
                        // computed from these fields.
                        auto cell = byBin[static_cast<size_t>(j)];
                        const auto& across = byColumn[static_cast<size_t>(i)];
                        cell.left = across.left;
                        cell.right = across.right;
                        cell.totalLeft = across.totalLeft;
                        cell.totalRight = across.totalRight;
                        cell.leftAlpha = across.leftAlpha;
                        cell.rightAlpha = across.rightAlpha;
                        fill(data, cell, colours[index]);
                    });
    }

    // The dimming covers the whole image after the cells. madeWithDim records it, so the view can
    // tell when a different dimming needs a new render.
    if (dimAlpha != 0)
    {
        juce::Graphics g(pixels);
        g.fillAll(blackColour.withAlpha(dimAlpha));
    }
}

} // namespace tambrelo
