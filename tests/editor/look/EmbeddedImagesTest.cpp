/*
 * Checks the embedded image accessors: each decodes to its expected size and alpha, repeated calls
 * share one pixel buffer, the buffers survive an ImageCache purge while the test holds no Image,
 * and the background has the expected colours at chosen points. PixelDataWatch registers as a
 * listener on an ImagePixelData to see whether it gets deleted.
 */
#include "editor/look/EmbeddedImages.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

TEST(EmbeddedImages, EveryImageDecodesAtItsSize)
{
    // Each row pairs an accessor with its expected width, height and alpha channel, plus a name
    // for failure messages.
    const struct
    {
        juce::Image (*image)();
        int width, height;
        bool alpha;
        const char* name;
    } cases[] = {
        {backgroundImage, 1800, 1000, false, "background"},
        {recLedImage, 12, 12, true, "rec LED"},
        {knobFaceImage, 213, 215, true, "knob face"},
        {gearImage, 35, 34, true, "gear"},
        {gearHoverImage, 35, 34, true, "gear hover"},
        {gearDownImage, 35, 34, true, "gear down"},
        {slotAImage, 25, 25, true, "slot A"},
        {slotBImage, 25, 25, true, "slot B"},
        {slotCImage, 25, 25, true, "slot C"},
        {slotASelectedImage, 25, 25, true, "slot A selected"},
        {slotBSelectedImage, 25, 25, true, "slot B selected"},
        {slotCSelectedImage, 25, 25, true, "slot C selected"},
        {savePresetImage, 25, 25, true, "save preset"},
        {savePresetSelectedImage, 25, 25, true, "save preset selected"},
        {dragIdleImage, 123, 123, true, "drag idle"},
        {dragReadyImage, 123, 123, true, "drag ready"},
        {dragPressedImage, 123, 123, true, "drag pressed"},
    };
    for (const auto& c : cases)
    {
        const auto image = c.image();
        ASSERT_TRUE(image.isValid()) << c.name;
        EXPECT_EQ(image.getWidth(), c.width) << c.name;
        EXPECT_EQ(image.getHeight(), c.height) << c.name;
        EXPECT_EQ(image.hasAlphaChannel(), c.alpha) << c.name;
        // An alpha image must be fully transparent at (0, 0) yet have more than a fortieth of its
        // pixels above alpha 0x80.
        if (c.alpha) // transparent in a corner, yet painted
        {
            EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << c.name;
            int opaquePixels = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    opaquePixels += image.getPixelAt(x, y).getAlpha() > 0x80 ? 1 : 0;
            // Integer division: for a 25 x 25 image, 625 / 40 = 15, so at least 16 such pixels are
            // needed.
            EXPECT_GT(opaquePixels, c.width * c.height / 40) << c.name;
        }
    }
}

TEST(EmbeddedImages, DecodedOnceAndShared)
{
    // The image cache hands the same pixels to every caller.
    EXPECT_EQ(knobFaceImage().getPixelData(), knobFaceImage().getPixelData());
    EXPECT_EQ(backgroundImage().getPixelData(), backgroundImage().getPixelData());
}

// Notes when an image's pixels are freed.
struct PixelDataWatch : juce::ImagePixelData::Listener
{
    // `watched` is dereferenced at once, so it must not be null.
    explicit PixelDataWatch(juce::ImagePixelData* watched) : data(watched)
    {
        data->listeners.add(this);
    }
    // Once imageDataBeingDeleted has fired, the listener list is gone with its owner, so the watch
    // removes itself only from pixels still alive.
    ~PixelDataWatch() override
    {
        if (!freed)
            data->listeners.remove(this);
    }
    void imageDataChanged(juce::ImagePixelData*) override {}
    void imageDataBeingDeleted(juce::ImagePixelData*) override { freed = true; }

    juce::ImagePixelData* data;
    bool freed = false;
};

TEST(EmbeddedImages, KeptDecodedWhileNoEditorHoldsThem)
{
    // As after an editor was closed: nobody holds the images, and the cache purges what is
    // unused. The next editor must find them still decoded.
    PixelDataWatch knob(knobFaceImage().getPixelData());
    PixelDataWatch background(backgroundImage().getPixelData());
    // The test passes only if something other than the test still keeps a reference to these
    // images when the cache drops unused ones.
    juce::ImageCache::releaseUnusedImages();
    EXPECT_FALSE(knob.freed);
    EXPECT_FALSE(background.freed);
    // A later call must hand back the very same buffer, not a fresh decode.
    EXPECT_EQ(knobFaceImage().getPixelData(), knob.data);
}

TEST(EmbeddedImages, BackgroundHasTheOrangeGroundUnderTheSpectrogram)
{
    const auto background = backgroundImage();
    // Spectrogram area (12, 121, 446, 156) at twice the window size.
    EXPECT_EQ(background.getPixelAt(2 * 200, 2 * 200).getARGB(), 0xfff4891eu);
    // Dark teal elsewhere.
    const auto card = background.getPixelAt(2 * 560, 2 * 120);
    EXPECT_LT(card.getRed(), 40);
    EXPECT_LT(card.getGreen(), 60);
}

} // namespace
} // namespace tambrelo
