/*
 * Checks the modal card that the editor's panels share, and the website-address check. The card
 * keeps a fixed 690 by 510 size and is centred in any area. It is painted over a dimmed editor.
 * The address check accepts only some strings. Each test calls the free functions directly, with
 * no component tree.
 */
#include "editor/panels/ModalCard.h"
#include "editor/look/Palette.h"
#include "editor/panels/SettingsPanel.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

// Centring adds integer halves of the size difference, so a smaller area gives a negative offset
// rather than a smaller card: 900 wide gives (900 - 690) / 2 = 105, and 500 high gives (500 - 510)
// / 2 = -5.
TEST(ModalCard, CentredAndNeverShrunk)
{
    EXPECT_EQ(modalCardBounds({0, 0, 900, 500}), juce::Rectangle<int>(105, -5, 690, 510));
    EXPECT_EQ(modalCardBounds({0, 0, 690, 510}), juce::Rectangle<int>(0, 0, 690, 510));
    // (501 - 510) / 2 truncates towards zero, to -4.
    EXPECT_EQ(modalCardBounds({10, 20, 901, 501}), juce::Rectangle<int>(115, 16, 690, 510));
    // An empty area still gets the full card, centred on its origin: -690 / 2 = -345 and -510 / 2
    // = -255.
    EXPECT_EQ(modalCardBounds({0, 0, 0, 0}), juce::Rectangle<int>(-345, -255, 690, 510));
}

TEST(ModalCard, DimsTheEditorAndDrawsTheCard)
{
    // The inner block ends the Graphics context before any pixel is read back.
    juce::Image image(juce::Image::ARGB, 900, 500, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        paintModalCard(g, {0, 0, 900, 500});
    }
    // White under black at alpha 0x6b.
    const auto dimmed = image.getPixelAt(50, 250);
    EXPECT_NEAR(dimmed.getRed(), 255 - 0x6b, 2);
    // The card's centre shows its colour exactly, so the card is opaque over the dimming.
    EXPECT_EQ(image.getPixelAt(450, 250), modalCardColour);
    // The outline on the card's left edge, lighter than the card.
    EXPECT_GT(image.getPixelAt(105, 250).getBrightness(), modalCardColour.getBrightness() + 0.2f);
}

TEST(WebsiteAddress, OnlyPlainHttpsAddresses)
{
    const struct
    {
        const char* address;
        bool safe;
    } cases[] = {
        {"https://quorvalent.example/tambrelo", true},
        {"https://quorvalent.example", true},
        {"https://quorvalent.example:8443/a?b=c#d", true},
        {"http://quorvalent.example", false},
        {"HTTPS://quorvalent.example", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https:///path", false},
        {"https://good.example@evil.example", false},
        {"https://quorvalent.example/a b", false},
        {"https://quorvalent.example/\"onclick", false},
        {"https://quorvalent.example/\n", false},
        {" https://quorvalent.example", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSafeWebsiteAddress(c.address), c.safe) << "'" << c.address << "'";
}

// Ties the address the build provides to the same check, so a build address that fails it fails
// here.
TEST(WebsiteAddress, TheBuildsAddressIsSafe)
{
    EXPECT_TRUE(websiteAddress().startsWith("https://"));
    EXPECT_TRUE(isSafeWebsiteAddress(websiteAddress()));
}

} // namespace
} // namespace tambrelo
