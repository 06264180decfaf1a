/*
 * Drives three button widgets by calling their mouse handlers directly with events built by
 * mouseEventAt, then checks click counts and the pixels of snapshots, which are also saved as
 * named artefacts under widgets/. ScanButton fires on the press itself, OutlineButton on a release
 * inside after an enabled press, and PresetIconButton on a release unless the pointer left in
 * between, whatever its enabled state. The paint tests cover the transparent ground, the hover
 * wash, the outline alpha, the image chosen for each state and the outline box drawn when images
 * are missing.
 */
#include "editor/look/EmbeddedImages.h"
#include "editor/look/Palette.h"
#include "editor/widgets/OutlineButton.h"
#include "editor/widgets/PresetIconButton.h"
#include "editor/widgets/ScanButton.h"
#include "tests/editor/look/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

using test::colourNear;
using test::mouseEventAt;
using test::snapshot;

// This point lies within every button's bounds used here, and the next one lies past the widest of
// them.
const juce::Point<float> inside{10.0f, 10.0f};
const juce::Point<float> outside{200.0f, 10.0f};

// Inside the frame, clear of the caption: shows the ground colour.
juce::Colour groundOf(const juce::Image& image)
{
    // Column 3 at half height is past the hairline frame and left of a centred caption, so it
    // shows only the ground or the hover wash.
    return image.getPixelAt(3, image.getHeight() / 2);
}

TEST(ScanButton, FiresOnPressOnlyWhileEnabled)
{
    ScanButton button;
    button.setBounds(0, 0, 104, 30);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // The press alone counts the click, and the release after it must not add a second.
    button.mouseDown(mouseEventAt(button, inside));
    EXPECT_EQ(clicks, 1); // before any release
    button.mouseUp(mouseEventAt(button, inside));
    EXPECT_EQ(clicks, 1); // the release never fires

    button.setEnabled(false);
    button.mouseDown(mouseEventAt(button, inside));
    EXPECT_EQ(clicks, 1);

    button.setEnabled(true);
    button.onClick = nullptr;
    button.mouseDown(mouseEventAt(button, inside)); // an empty callback is skipped
}

TEST(ScanButton, CaptionAndPaintedStates)
{
    ScanButton button;
    button.setBounds(0, 0, 104, 30);
    EXPECT_EQ(button.getCaption(), "SCAN AUDIO");
    button.setCaption("STOP CAPTURE");
    EXPECT_EQ(button.getCaption(), "STOP CAPTURE");
    // An empty caption falls back to the default text instead of showing nothing.
    button.setCaption({});
    EXPECT_EQ(button.getCaption(), "SCAN AUDIO");

    const auto idle = snapshot(button, "widgets/scan-button-idle");
    // The idle ground is fully transparent; the top row carries the accent outline, compared at
    // full alpha because the hairline is only partly opaque.
    EXPECT_EQ(groundOf(idle).getAlpha(), 0);
    EXPECT_GT(idle.getPixelAt(50, 0).getAlpha(), 0x40); // hairline outline
    EXPECT_TRUE(colourNear(idle.getPixelAt(50, 0).withAlpha(juce::uint8(0xff)), accentColour, 4));

    button.mouseEnter(mouseEventAt(button, inside));
    const auto hover = snapshot(button, "widgets/scan-button-hover");
    // Hover fills the ground with the accent at accentWashAlpha, and the exit below must remove it
    // again.
    EXPECT_TRUE(colourNear(groundOf(hover), accentColour.withAlpha(accentWashAlpha), 2));

    button.mouseExit(mouseEventAt(button, outside));
    EXPECT_EQ(groundOf(snapshot(button, "widgets/scan-button-after-exit")).getAlpha(), 0);
}

TEST(OutlineButton, FiresOnlyOnAReleaseInsideAfterAnEnabledPress)
{
    OutlineButton button;
    button.setBounds(0, 0, 104, 31);
    button.setText("REGENERATE MIDI");
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // Unlike ScanButton, this button does nothing on the press alone.
    button.mouseDown(mouseEventAt(button, inside));
    EXPECT_EQ(clicks, 0);
    button.mouseUp(mouseEventAt(button, inside));
    EXPECT_EQ(clicks, 1);

    button.mouseDown(mouseEventAt(button, inside));
    // A release outside the bounds drops the click, even after a valid press.
    button.mouseUp(mouseEventAt(button, outside));
    EXPECT_EQ(clicks, 1);

    // Disabled while held: the press is cleared and the release does nothing.
    button.mouseDown(mouseEventAt(button, inside));
    // Disabling and re-enabling between press and release must clear the held press, so the
    // release inside finds none.
    button.setEnabled(false);
    button.setEnabled(true);
    button.mouseUp(mouseEventAt(button, inside));
    EXPECT_EQ(clicks, 1);

    button.setEnabled(false);
    button.mouseDown(mouseEventAt(button, inside));
    button.mouseUp(mouseEventAt(button, inside));
    EXPECT_EQ(clicks, 1);

    // The release position must lie inside, edges exclusive at the far side.
    button.setEnabled(true);
    button.mouseDown(mouseEventAt(button, inside));
    // On a 104-wide button, x 104 is the first column past the edge, so this release counts as
    // outside.
    button.mouseUp(mouseEventAt(button, {104.0f, 5.0f}));
    EXPECT_EQ(clicks, 1);
}

TEST(OutlineButton, PaintedEnabledHoveredAndDisabled)
{
    OutlineButton button;
    button.setBounds(0, 0, 104, 31);
    button.setText("SAVE MIDI...");
    // The pointing-hand cursor marks the button as clickable.
    EXPECT_EQ(button.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));

    const auto enabled = snapshot(button, "widgets/outline-button-enabled");
    button.mouseEnter(mouseEventAt(button, inside));
    const auto hovered = snapshot(button, "widgets/outline-button-hover");
    // Enabled and disabled grounds stay transparent; only hover adds the wash.
    EXPECT_EQ(groundOf(enabled).getAlpha(), 0);
    EXPECT_TRUE(colourNear(groundOf(hovered), accentColour.withAlpha(accentWashAlpha), 2));

    button.setEnabled(false); // clears hover as well
    const auto disabled = snapshot(button, "widgets/outline-button-disabled");
    EXPECT_EQ(groundOf(disabled).getAlpha(), 0);
    // The outline fades to alpha 0x2e.
    EXPECT_LT(disabled.getPixelAt(50, 0).getAlpha(), enabled.getPixelAt(50, 0).getAlpha() / 2);
}

TEST(PresetIconButton, PressDraggedOutAndReleasedDoesNotFire)
{
    PresetIconButton button;
    button.setBounds(0, 0, 13, 13);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    const juce::Point<float> centre{6.0f, 6.0f};

    button.mouseDown(mouseEventAt(button, centre));
    button.mouseUp(mouseEventAt(button, centre));
    EXPECT_EQ(clicks, 1);

    button.mouseDown(mouseEventAt(button, centre));
    // Leaving the bounds while held cancels the press, so coming back to the centre and releasing
    // does not fire.
    button.mouseExit(mouseEventAt(button, outside));
    button.mouseUp(mouseEventAt(button, centre));
    EXPECT_EQ(clicks, 1);

    // No enabled test for the icon buttons.
    button.setEnabled(false);
    button.mouseDown(mouseEventAt(button, centre));
    button.mouseUp(mouseEventAt(button, centre));
    // The disabled icon button still fires, which brings the count to two.
    EXPECT_EQ(clicks, 2);
}

TEST(PresetIconButton, ToggleModeShowsTheSelectedImage)
{
    PresetIconButton slot;
    slot.setBounds(0, 0, 25, 25);
    // In toggle mode the button shows the normal image until setSelected(true), then the selected
    // one.
    slot.setToggleImages(slotAImage(), slotASelectedImage());
    const auto normal = snapshot(slot, "widgets/slot-a-normal");
    slot.setSelected(true);
    const auto selected = snapshot(slot, "widgets/slot-a-selected");
    // At full size the images are drawn as they are.
    EXPECT_EQ(normal.getPixelAt(12, 1), slotAImage().getPixelAt(12, 1));
    EXPECT_EQ(selected.getPixelAt(12, 1), slotASelectedImage().getPixelAt(12, 1));
    // The two images must differ at this pixel, or the checks above would pass with the wrong
    // image shown.
    EXPECT_NE(normal.getPixelAt(12, 1), selected.getPixelAt(12, 1));

    // Re-setting the images clears the selection.
    slot.setToggleImages(slotAImage(), slotASelectedImage());
    EXPECT_FALSE(slot.isSelected());

    // Without a selected image the normal one stays.
    slot.setToggleImages(slotBImage(), {});
    slot.setSelected(true);
    // With an empty selected image, a selected button keeps showing the normal image.
    EXPECT_EQ(snapshot(slot, "widgets/slot-b-no-selected-image").getPixelAt(12, 12),
              slotBImage().getPixelAt(12, 12));
}

TEST(PresetIconButton, ThreeImageModeFollowsHoverAndPress)
{
    PresetIconButton gear;
    gear.setBounds(0, 0, 35, 34);
    gear.setImages(gearImage(), gearHoverImage(), gearDownImage());
    EXPECT_EQ(gear.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));

    // A pixel on the gear's outline: bright teal, dim teal, orange.
    juce::Point<int> onOutline;
    const auto normalImage = gearImage();
    // Scans row 17 from the left for the first fully opaque pixel; because y is 17, a found point
    // is never the origin, so isOrigin serves as the not-found test and also ends the loop.
    for (int x = 0; x < 35 && onOutline.isOrigin(); ++x)
        if (normalImage.getPixelAt(x, 17).getAlpha() == 0xff)
            onOutline = {x, 17};
    // Stops the test if the gear image has no opaque pixel on that row.
    ASSERT_FALSE(onOutline.isOrigin());

    // Snapshots the gear in its current state under the given artefact name and reads the chosen
    // outline pixel.
    const auto at = [&](const char* artefact)
    {
        return snapshot(gear, juce::String("widgets/") + artefact)
            .getPixelAt(onOutline.x, onOutline.y);
    };
    EXPECT_TRUE(colourNear(at("gear-normal"), accentColour, 8));
    // Hovering swaps in the hover image, and a press on top of it swaps in the down image.
    gear.mouseEnter(mouseEventAt(gear, {5, 5}));
    EXPECT_TRUE(colourNear(at("gear-hover"), knobPointerColour, 8));
    gear.mouseDown(mouseEventAt(gear, {5, 5}));
    EXPECT_TRUE(colourNear(at("gear-down"), spectrogramHotColour, 8));
}

TEST(PresetIconButton, ScalesUniformlyAndCentres)
{
    PresetIconButton gear;
    gear.setBounds(0, 0, 18, 17); // the editor's size for the gear
    gear.setImages(gearImage(), gearHoverImage(), gearDownImage());
    const auto image = snapshot(gear, "widgets/gear-editor-size");
    // Scaled down to 18 by 17, the gear must still reach near the top at column 9, the horizontal
    // centre.
    EXPECT_GT(image.getPixelAt(9, 1).getAlpha() + image.getPixelAt(9, 2).getAlpha(), 0);

    // Wider than the image's aspect: empty bands left and right.
    gear.setBounds(0, 0, 70, 34);
    // The image keeps its aspect, fitted to the height of 34 and centred in the 70-wide box, so
    // columns 10 and 60 fall in the empty side bands.
    const auto wide = snapshot(gear, "widgets/gear-wide");
    for (int y = 0; y < 34; ++y)
    {
        EXPECT_EQ(wide.getPixelAt(10, y).getAlpha(), 0);
        EXPECT_EQ(wide.getPixelAt(60, y).getAlpha(), 0);
    }
}

TEST(PresetIconButton, MissingImagesDrawAnOutlineBox)
{
    PresetIconButton button;
    button.setBounds(0, 0, 13, 13);
    // Empty images in both slots switch painting to the fallback box.
    button.setToggleImages({}, {});
    const auto idle = snapshot(button, "widgets/icon-no-image");
    // Unselected, the box is a text-colour outline at alpha 0x73 with an empty inside; selected,
    // the outline turns full text colour.
    EXPECT_TRUE(colourNear(idle.getPixelAt(0, 6), textColour.withAlpha(juce::uint8(0x73)), 4));
    EXPECT_EQ(idle.getPixelAt(6, 6).getAlpha(), 0);
    button.setSelected(true);
    EXPECT_TRUE(colourNear(snapshot(button, "widgets/icon-no-image-selected").getPixelAt(0, 6),
                           textColour, 4));
}

} // namespace
} // namespace tambrelo
