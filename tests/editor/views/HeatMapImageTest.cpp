#include "editor/views/HeatMapImage.h"

#include "editor/look/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tambrelo
{
namespace
{

struct Layout
{
    int columns, bins, width, height;
    juce::Point<int> origin;
};

// The cells filled one by one into a window in which the view lies at the layout's origin, then
// the overlay's dimming: what the view painted itself before its image.
juce::Image filledOneByOne(const std::vector<float>& values, const Layout& l, juce::uint8 dim)
{
    juce::Image window(juce::Image::RGB, l.origin.x + l.width, l.origin.y + l.height, true,
                       juce::SoftwareImageType());
    juce::Graphics g(window);
    g.setOrigin(l.origin);
    g.reduceClipRegion(0, 0, l.width, l.height);
    HeatMapImage::paintDirect(g, values, l.columns, l.bins, l.width, l.height);
    if (dim != 0)
        g.fillAll(blackColour.withAlpha(dim));
    return window.getClippedImage({l.origin.x, l.origin.y, l.width, l.height});
}

testing::AssertionResult sameImage(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return testing::AssertionFailure() << "sizes differ";
    int differing = 0;
    juce::Point<int> first;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y) && differing++ == 0)
                first = {x, y};
    if (differing == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << differing << " pixels differ, the first at " << first.toString();
}

std::vector<float> randomValues(int count, juce::Random& random)
{
    std::vector<float> values(static_cast<size_t>(std::max(count, 0)));
    for (auto& v : values)
        v = random.nextFloat() * 1.1f - 0.05f; // some below 0, some above 1
    return values;
}

TEST(HeatMapImage, HoldsTheCellsFilledOneByOne)
{
    // The editor's view and its place in the window, the view alone, other sizes and places,
    // a single cell and a few columns; cells a pixel or half a pixel wide, and under a pixel
    // high.
    const Layout layouts[] = {{240, 72, 446, 156, {12, 121}}, {240, 72, 446, 156, {0, 0}},
                              {37, 72, 446, 156, {12, 121}},  {240, 72, 301, 97, {7, 3}},
                              {1, 1, 446, 156, {5, 9}},       {3, 2, 20, 11, {1, 1}},
                              {30, 15, 30, 12, {1, 2}},       {60, 20, 30, 10, {2, 3}}};
    juce::Random random(42);
    for (const auto& l : layouts)
        for (const juce::uint8 dim : {juce::uint8(0), juce::uint8(0x29), juce::uint8(0xc7)})
        {
            auto values = randomValues(l.columns * l.bins, random);
            HeatMapImage image;
            image.render(values, l.columns, l.bins, {l.width, l.height, l.origin}, dim);
            EXPECT_TRUE(sameImage(image.image(), filledOneByOne(values, l, dim)))
                << l.columns << " x " << l.bins << " in " << l.width << " x " << l.height << " at "
                << l.origin.toString() << ", dim " << int(dim);
        }
}

TEST(HeatMapImage, EdgeValuesAndShortSnapshots)
{
    const Layout l{4, 3, 446, 156, {12, 121}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<float>> snapshots = {
        {0.005f, 0.006f, 1.0f, 2.0f, -1.0f, nan, 0.35f, 0.0f, 0.5f, 0.99f, 0.004f, 1.0f},
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, // fewer values than cells
        {},
    };
    for (const auto& values : snapshots)
    {
        HeatMapImage image;
        image.render(values, l.columns, l.bins, {l.width, l.height, l.origin}, 0);
        EXPECT_TRUE(sameImage(image.image(), filledOneByOne(values, l, 0))) << values.size();
    }
}

TEST(HeatMapImage, AHistoryThatGrowsAndMovesOnStaysExact)
{
    // One image through a capture: the history grows a column at a time up to its 240 columns,
    // then moves on a column at a time; now and then a snapshot that is neither.
    const int bins = 72;
    juce::Random random(7);
    std::vector<float> history;
    HeatMapImage image;
    for (int step = 0; step < 300; ++step)
    {
        auto column = randomValues(bins, random);
        history.insert(history.end(), column.begin(), column.end());
        if (history.size() > static_cast<size_t>(240 * bins))
            history.erase(history.begin(), history.begin() + bins);
        if (step == 260)
            history[5] = 0.5f; // not a move: every colour again

        const int columns = static_cast<int>(history.size()) / bins;
        const Layout l{columns, bins, 446, 156, {12, 121}};
        image.render(history, columns, bins, {l.width, l.height, l.origin}, 0x29);
        if (step % 23 == 0 || step >= 238)
        {
            ASSERT_TRUE(sameImage(image.image(), filledOneByOne(history, l, 0x29))) << step;
        }
    }
}

} // namespace
} // namespace tambrelo
