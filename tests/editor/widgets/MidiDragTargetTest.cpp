/*
 * Tests MidiDragTarget through a fixture that writes a small take.mid into a temporary folder,
 * gives the target its three images and counts calls to onDragStart. Readiness combines three
 * things: the offered path, whether a file exists there at the moment of asking, and the blink
 * phase. The cursor, the picture, the caption colour and whether a drag may begin all follow that
 * readiness. Drags are driven by mouseDown and mouseDrag events that pass the mouse-down position
 * explicitly, because the drag distance is measured from it.
 */
#include "editor/widgets/MidiDragTarget.h"
#include "editor/look/EmbeddedImages.h"
#include "editor/look/Palette.h"
#include "tests/editor/look/ComponentSnapshot.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

using test::colourNear;
using test::mouseEventAt;
using test::snapshot;

struct DragTargetFixture : ::testing::Test
{
    // For readiness the file only needs to exist, so it holds just the four-byte MThd header tag.
    DragTargetFixture()
    {
        midi = folder.file("take.mid");
        midi.replaceWithText("MThd");
        target.setBounds(0, 0, 62, 62);
        target.idleImage = dragIdleImage();
        target.readyImage = dragReadyImage();
        target.pressedImage = dragPressedImage();
        target.onDragStart = [this] { ++drags; };
    }

    // Pixels on the outer ring (top centre) and inside the disc (clear of the symbol).
    static constexpr int ringX = 31, ringY = 3;
    // These are coordinates on the 62 by 62 target, whose centre is (31, 31).
    static constexpr int discX = 31, discY = 10;

    test::TempFolder folder;
    juce::File midi;
    MidiDragTarget target;
    int drags = 0;
};

TEST_F(DragTargetFixture, ReadinessFollowsTheFileAndTheBlink)
{
    EXPECT_FALSE(target.isReady());
    EXPECT_EQ(target.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));

    target.setMidiFile(midi.getFullPathName());
    EXPECT_TRUE(target.isReady());
    EXPECT_EQ(target.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));

    // Read as setBlink(blinking, on): only a blinking target in its off phase is unready, and both
    // (true, true) and (false, false) leave it ready.
    target.setBlink(true, false);
    EXPECT_FALSE(target.isReady());
    EXPECT_EQ(target.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    target.setBlink(true, true);
    EXPECT_TRUE(target.isReady());
    target.setBlink(false, false);
    EXPECT_TRUE(target.isReady());

    midi.deleteFile(); // asked afresh each time
    EXPECT_FALSE(target.isReady());

    // None of these paths may ever make the target ready: an empty one, a directory, a relative
    // name, and an absolute path with no file behind it.
    const struct
    {
        juce::String path;
        const char* why;
    } notReady[] = {{{}, "empty"},
                    {folder.path().getFullPathName(), "a folder"},
                    {"take.mid", "a relative path"},
                    {folder.file("missing.mid").getFullPathName(), "missing"}};
    for (const auto& c : notReady)
    {
        target.setMidiFile(c.path);
        EXPECT_FALSE(target.isReady()) << c.why;
    }
}

TEST_F(DragTargetFixture, PaintsIdleReadyAndPressed)
{
    const auto idle = snapshot(target, "widgets/drag-target-idle");
    // A folder is not a ready file, so the ring matches the idle picture exactly.
    target.setMidiFile(folder.path().getFullPathName());
    const auto folderOffered = snapshot(target, "widgets/drag-target-folder");
    EXPECT_EQ(folderOffered.getPixelAt(ringX, ringY), idle.getPixelAt(ringX, ringY));

    target.setMidiFile(midi.getFullPathName());
    const auto ready = snapshot(target, "widgets/drag-target-ready");
    // The third argument is the mouse-down position, and a press at the centre switches to the
    // pressed picture.
    target.mouseDown(mouseEventAt(target, {31, 31}, {31, 31}));
    const auto pressed = snapshot(target, "widgets/drag-target-pressed");

    // The idle ring is a dim teal, the ready ring the bright accent, the pressed disc is filled.
    EXPECT_TRUE(colourNear(ready.getPixelAt(ringX, ringY), accentColour, 40));
    EXPECT_FALSE(colourNear(idle.getPixelAt(ringX, ringY), accentColour, 40));
    EXPECT_GT(ready.getPixelAt(ringX, ringY).getBrightness(),
              idle.getPixelAt(ringX, ringY).getBrightness() + 0.2f);
    EXPECT_TRUE(colourNear(pressed.getPixelAt(discX, discY), accentColour, 50));
    EXPECT_FALSE(colourNear(ready.getPixelAt(discX, discY), accentColour, 50));

    // The off phase of the blink shows the idle picture.
    target.mouseUp(mouseEventAt(target, {31, 31}, {31, 31}));
    target.setBlink(true, false);
    EXPECT_EQ(snapshot(target, "widgets/drag-target-blink-off").getPixelAt(ringX, ringY),
              idle.getPixelAt(ringX, ringY));
}

TEST_F(DragTargetFixture, MissingImagesDrawTheCaption)
{
    // With all three images empty the target draws a text caption instead, and the checks only
    // look for its colour anywhere in the snapshot.
    target.idleImage = {};
    target.readyImage = {};
    target.pressedImage = {};
    const auto hasColour = [](const juce::Image& image, juce::Colour colour)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (colourNear(image.getPixelAt(x, y), colour, 10))
                    return true;
        return false;
    };
    const auto idle = snapshot(target, "widgets/drag-target-caption-idle");
    // The idle caption is in muted text colour with no accent, and the ready caption switches
    // wholly to accent.
    EXPECT_TRUE(hasColour(idle, mutedTextColour));
    EXPECT_FALSE(hasColour(idle, accentColour));

    target.setMidiFile(midi.getFullPathName());
    const auto ready = snapshot(target, "widgets/drag-target-caption-ready");
    EXPECT_TRUE(hasColour(ready, accentColour));
    EXPECT_FALSE(hasColour(ready, mutedTextColour));
}

TEST_F(DragTargetFixture, DragStartsOnceAtFivePixels)
{
    target.setMidiFile(midi.getFullPathName());
    const juce::Point<float> down{20.0f, 20.0f};
    // The drag distance is measured from the press point given as the third argument.
    target.mouseDown(mouseEventAt(target, down, down));

    // Four pixels is below the threshold of five.
    target.mouseDrag(mouseEventAt(target, down.translated(4.0f, 0.0f), down));
    EXPECT_EQ(drags, 0);
    target.mouseDrag(mouseEventAt(target, down.translated(3.0f, 3.0f), down)); // 4.24 -> 4
    EXPECT_EQ(drags, 0);
    // The distance is rounded before it is compared, so 4.69 counts as 5 and starts the drag.
    target.mouseDrag(mouseEventAt(target, down.translated(3.0f, 3.6f), down)); // 4.69 -> 5
    EXPECT_EQ(drags, 1);
    // Further movement during the same press starts no second drag.
    target.mouseDrag(mouseEventAt(target, down.translated(20.0f, 0.0f), down));
    EXPECT_EQ(drags, 1);
    target.mouseUp(mouseEventAt(target, down.translated(20.0f, 0.0f), down));

    // A new press may start one more drag.
    target.mouseDown(mouseEventAt(target, down, down));
    // Moving straight up by 5 also reaches the threshold.
    target.mouseDrag(mouseEventAt(target, down.translated(0.0f, -5.0f), down));
    EXPECT_EQ(drags, 2);
}

TEST_F(DragTargetFixture, NothingHappensWhileNotReady)
{
    const juce::Point<float> down{20.0f, 20.0f};
    // No file has been offered yet, so even a 30-pixel drag starts nothing.
    target.mouseDown(mouseEventAt(target, down, down));
    target.mouseDrag(mouseEventAt(target, down.translated(30.0f, 0.0f), down));
    EXPECT_EQ(drags, 0);

    target.setMidiFile(midi.getFullPathName());
    // In the blink's off phase the target is unready and ignores the drag.
    target.setBlink(true, false);
    target.mouseDown(mouseEventAt(target, down, down));
    target.mouseDrag(mouseEventAt(target, down.translated(30.0f, 0.0f), down));
    EXPECT_EQ(drags, 0);

    // The file vanishing after it was offered stops the drag.
    target.setBlink(false, false);
    target.mouseDown(mouseEventAt(target, down, down));
    // Readiness is checked again when the drag happens, so deleting the file after the press
    // blocks the drag.
    midi.deleteFile();
    target.mouseDrag(mouseEventAt(target, down.translated(30.0f, 0.0f), down));
    EXPECT_EQ(drags, 0);

    target.onDragStart = nullptr; // an empty callback is skipped
    // Restores the file so that the drag reaches the callback, which must be skipped when empty.
    midi.replaceWithText("MThd");
    target.mouseDown(mouseEventAt(target, down, down));
    target.mouseDrag(mouseEventAt(target, down.translated(30.0f, 0.0f), down));
}

} // namespace
} // namespace tambrelo
