/*
 * Paints this folder's widgets together over the embedded window background in one 900 x 500
 * component, then checks two pixels of the snapshot. The combo boxes, scan button, gear and preset
 * icon buttons, MIDI drag target, outline buttons and six rotary knobs sit at fixed window
 * coordinates. There is no resized(), so nothing lays them out later. The look and feel is
 * attached to the gallery before any child is added, and the destructor detaches it again.
 */
#include "editor/look/EmbeddedImages.h"
#include "editor/look/FlatPluginLookAndFeel.h"
#include "editor/look/Palette.h"
#include "editor/look/SharedTexts.h"
#include "editor/widgets/MidiDragTarget.h"
#include "editor/widgets/OutlineButton.h"
#include "editor/widgets/PresetIconButton.h"
#include "editor/widgets/ScanButton.h"
#include "tests/editor/look/ComponentSnapshot.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

// The widgets of this folder on the window's background at their places in the 900 x 500
// window, painted together into one artefact to judge the look as a whole.
struct Gallery : juce::Component
{
    Gallery()
    {
        // Embedded resources are chosen before the look and feel is attached, so children without
        // their own look and feel take the parent's, already configured.
        lookAndFeel.useEmbeddedResources();
        setLookAndFeel(&lookAndFeel);

        // Each box gets one item with id 1 and selects it silently, so the box shows that caption:
        // HOUSE FLOW or ROLLS.
        for (auto* box : {&feelBox, &fillStyleBox})
        {
            box->addItem(box == &feelBox ? "HOUSE FLOW" : "ROLLS", 1);
            box->setSelectedId(1, juce::dontSendNotification);
            addAndMakeVisible(*box);
        }
        feelBox.setBounds(773, 112, 104, 32);
        fillStyleBox.setBounds(773, 150, 104, 32);

        scan.setCaption("STOP CAPTURE");
        scan.setBounds(515, 33, 104, 30);
        addAndMakeVisible(scan);
        gear.setImages(gearImage(), gearHoverImage(), gearDownImage());
        gear.setBounds(872, 15, 18, 17);
        addAndMakeVisible(gear);

        // The file exists before the target is given its path, so the target has a real file to
        // offer.
        midi.replaceWithText("MThd");
        drag.idleImage = dragIdleImage();
        drag.readyImage = dragReadyImage();
        drag.pressedImage = dragPressedImage();
        drag.setMidiFile(midi.getFullPathName());
        drag.setBounds(691, 196, 62, 62);
        addAndMakeVisible(drag);

        regenerate.setText("REGENERATE MIDI");
        regenerate.setBounds(773, 212, 104, 31);
        save.setText("SAVE MIDI...");
        save.setBounds(773, 248, 104, 24);
        addAndMakeVisible(regenerate);
        addAndMakeVisible(save);

        const std::pair<juce::Image, juce::Image> slotImages[] = {
            {slotAImage(), slotASelectedImage()},
            {slotBImage(), slotBSelectedImage()},
            {slotCImage(), slotCSelectedImage()}};
        // Slots land at x = 585, 604 and 623, and only the middle one is selected. The save button
        // follows at 644.
        for (int i = 0; i < 3; ++i)
        {
            slots[i].setToggleImages(slotImages[i].first, slotImages[i].second);
            slots[i].setSelected(i == 1);
            slots[i].setBounds(585 + 19 * i, 439, 13, 13);
            addAndMakeVisible(slots[i]);
        }
        savePreset.setToggleImages(savePresetImage(), savePresetSelectedImage());
        savePreset.setBounds(644, 439, 13, 13);
        addAndMakeVisible(savePreset);

        // Six knobs spread over the 0 to 10 range, each with its two captions stored under the
        // shared property keys.
        const int knobX[] = {34, 136, 234, 333, 434, 532};
        const double values[] = {0.0, 2.5, 5.0, 6.5, 8.0, 10.0};
        const std::pair<const char*, const char*> captions[] = {
            {"Fuller", "Sparser"}, {"Subtle", "Active"}, {"Soft", "Hard"},
            {"Steady", "Varied"},  {"Loose", "Tight"},   {"Fewer", "More"}};
        for (int i = 0; i < 6; ++i)
        {
            auto& knob = knobs[i];
            knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
            // A step of 0.1 keeps every listed value on the grid.
            knob.setRange(0.0, 10.0, 0.1);
            knob.setValue(values[i], juce::dontSendNotification);
            knob.getProperties().set(knobLowText, captions[i].first);
            knob.getProperties().set(knobHighText, captions[i].second);
            knob.setBounds(knobX[i], 338, 104, 98);
            addAndMakeVisible(knob);
        }
        setSize(900, 500);
    }

    ~Gallery() override { setLookAndFeel(nullptr); }

    void paint(juce::Graphics& g) override
    {
        // The background is stretched over the whole bounds, whatever its own size.
        g.drawImage(backgroundImage(), getLocalBounds().toFloat());
    }

    FlatPluginLookAndFeel lookAndFeel;
    // This must stay declared before midi, because members initialise in declaration order and
    // midi's initialiser calls folder.file().
    test::TempFolder folder;
    juce::File midi = folder.file("take.mid");
    juce::ComboBox feelBox, fillStyleBox;
    ScanButton scan;
    PresetIconButton gear;
    MidiDragTarget drag;
    OutlineButton regenerate, save;
    PresetIconButton slots[3], savePreset;
    juce::Slider knobs[6];
};

TEST(WidgetGallery, TheWidgetsOnTheWindowBackground)
{
    Gallery gallery;
    // The snapshot is stored as the widgets/gallery artefact, and the pixel checks run on the
    // returned image.
    const auto image = test::snapshot(gallery, "widgets/gallery");
    EXPECT_EQ(image.getPixelAt(200, 200).getARGB(), 0xfff4891eu); // spectrogram ground
    EXPECT_TRUE(test::colourNear(image.getPixelAt(722, 199), accentColour, 60)); // ready ring
}

} // namespace
} // namespace tambrelo
