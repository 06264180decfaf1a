/*
 * Paints a rotary slider and a combo box through FlatPluginLookAndFeel and checks colours at
 * computed points, alongside pure geometry from knobLayout and knobSweepPoint. KnobFixture sets up
 * one slider at editor size with a 0 to 10 range, caption properties and the embedded resources.
 * paintAt sets a value without notifying and snapshots the slider, which also writes a PNG.
 * nearestAround tolerates antialiasing by searching a 3 x 3 neighbourhood, and hasInk looks for
 * any pixel above alpha 0x40. Each component is detached from the look-and-feel before the two are
 * destroyed.
 */
#include "editor/look/FlatPluginLookAndFeel.h"

#include "editor/look/Fonts.h"
#include "editor/look/Palette.h"
#include "editor/look/SharedTexts.h"
#include "tests/editor/look/BoldFace.h"
#include "tests/editor/look/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

// The pixel nearest to `colour` among the 3 x 3 around `p` (lines often fall between pixels).
juce::Colour nearestAround(const juce::Image& image, juce::Point<float> p, juce::Colour colour)
{
    // Sum of absolute differences over all four channels.
    const auto distance = [colour](juce::Colour c)
    {
        return std::abs(c.getRed() - colour.getRed()) + std::abs(c.getGreen() - colour.getGreen()) +
               std::abs(c.getBlue() - colour.getBlue()) +
               std::abs(c.getAlpha() - colour.getAlpha());
    };
    // The start is the rounded pixel, but the neighbours are taken around the truncated one: for
    // p.x = 14.7 the start is column 15 and the scan covers 13 to 15. On a tie the earlier pixel
    // stays.
    juce::Colour best = image.getPixelAt(juce::roundToInt(p.x), juce::roundToInt(p.y));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const auto c = image.getPixelAt(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
            if (distance(c) < distance(best))
                best = c;
        }
    return best;
}

bool hasInk(const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0x40)
                return true;
    return false;
}

struct KnobFixture : ::testing::Test
{
    KnobFixture()
    {
        // Loads the face image and the embedded typeface before any painting.
        lookAndFeel.useEmbeddedResources();
        knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange(0.0, 10.0);
        // One decimal place, e.g. 5 is shown as "5.0".
        knob.textFromValueFunction = [](double v) { return juce::String(v, 1); };
        knob.getProperties().set(knobLowText, "Fuller");
        knob.getProperties().set(knobHighText, "Sparser");
        knob.setLookAndFeel(&lookAndFeel);
        // The size that KnobGeometry.EditorSizedKnob pins, so the centre is (52, 40).
        knob.setBounds(0, 0, 104, 98);
    }
    ~KnobFixture() override { knob.setLookAndFeel(nullptr); }

    juce::Image paintAt(double value, const juce::String& artefact)
    {
        knob.setValue(value, juce::dontSendNotification);
        return test::snapshot(knob, "look/" + artefact);
    }

    FlatPluginLookAndFeel lookAndFeel;
    juce::Slider knob;
};

TEST(KnobGeometry, EditorSizedKnob)
{
    const auto layout = knobLayout({0, 0, 104, 98});
    EXPECT_EQ(layout.face, juce::Rectangle<int>(17, 5, 70, 70));
    EXPECT_EQ(layout.centre, juce::Point<float>(52.0f, 40.0f));
    // Both products imply a size of 70, matching the face square.
    EXPECT_FLOAT_EQ(layout.size * 0.52f, 36.4f);
    EXPECT_FLOAT_EQ(layout.size * 0.63f, 44.1f);
    // The three caption boxes split the full width 0-38-66-104 along the bottom 15 rows (83 + 15 =
    // 98).
    EXPECT_EQ(layout.lowCaption, juce::Rectangle<int>(0, 83, 38, 15));
    EXPECT_EQ(layout.value, juce::Rectangle<int>(38, 83, 28, 15));
    EXPECT_EQ(layout.highCaption, juce::Rectangle<int>(66, 83, 38, 15));
}

TEST(KnobGeometry, OddAndDegenerateSizes)
{
    // 0.88 x 75 = 66 exactly; an offset rectangle keeps its offset; the face is widened to whole
    // pixels when the centring falls on a half pixel.
    const auto offset = knobLayout({10, 20, 75, 120});
    EXPECT_FLOAT_EQ(offset.size, 66.0f);
    // Centring 66 in a width of 75 from x = 10 gives 14.5, so the face starts at 14 and widens to
    // 67 to cover whole pixels.
    EXPECT_EQ(offset.face, juce::Rectangle<int>(14, 38, 67, 66));

    // Too small for captions: nothing negative, no crash.
    const auto tiny = knobLayout({0, 0, 20, 10});
    EXPECT_FLOAT_EQ(tiny.size, 0.0f);
    EXPECT_EQ(tiny.lowCaption.getWidth(), 0);
    EXPECT_EQ(tiny.highCaption.getWidth(), 0);
    EXPECT_EQ(tiny.value, juce::Rectangle<int>(0, 0, 20, 10));
}

TEST(KnobGeometry, SweepRunsClockwiseFromDownLeftToDownRight)
{
    const juce::Point<float> c{52.0f, 40.0f};
    // t = 0 lies down-left at 7.071 = 10 sin 45 degrees on both axes, t = 0.5 straight up (screen
    // y falls) and t = 1 down-right, a 270-degree sweep.
    const auto start = knobSweepPoint(c, 10.0f, 0.0f);
    const auto top = knobSweepPoint(c, 10.0f, 0.5f);
    const auto end = knobSweepPoint(c, 10.0f, 1.0f);
    EXPECT_NEAR(start.x, 52.0f - 7.071f, 1e-3f);
    EXPECT_NEAR(start.y, 40.0f + 7.071f, 1e-3f);
    EXPECT_NEAR(top.x, 52.0f, 1e-4f);
    EXPECT_NEAR(top.y, 30.0f, 1e-4f);
    EXPECT_NEAR(end.x, 52.0f + 7.071f, 1e-3f);
    EXPECT_NEAR(end.y, 40.0f + 7.071f, 1e-3f);
}

TEST_F(KnobFixture, PointerFollowsTheClampedValue)
{
    const juce::Point<float> c{52.0f, 40.0f};
    const float mid = 14.0f; // halfway along the pointer (7 to 21)
    const struct
    {
        double value;
        float t;
        const char* artefact;
    } cases[] = {{0.0, 0.0f, "knob-0"},
                 {5.0, 0.5f, "knob-5"},
                 {10.0, 1.0f, "knob-10"},
                 {12.0, 1.0f, "knob-12"},
                 {-3.0, 0.0f, "knob-minus-3"}};
    for (const auto& k : cases)
    {
        const auto image = paintAt(k.value, k.artefact);
        // Tolerance 24, found via the best of a 3 x 3 neighbourhood because the pointer line is
        // antialiased.
        EXPECT_TRUE(
            test::colourNear(nearestAround(image, knobSweepPoint(c, mid, k.t), knobPointerColour),
                             knobPointerColour, 24))
            << "value " << k.value;
        // The other two pointer positions stay bare.
        for (const float other : {0.0f, 0.5f, 1.0f})
        {
            // For 12 and -3 the expected t is 1 and 0, so the same two other positions are checked
            // as for 10 and 0.
            if (other == k.t)
                continue;
            const auto p = knobSweepPoint(c, mid, other).roundToInt();
            // An exact rounded pixel, not nearestAround, so a nearby antialiased edge cannot pass
            // as pointer.
            EXPECT_FALSE(test::colourNear(image.getPixelAt(p.x, p.y), knobPointerColour, 24))
                << "value " << k.value << " at " << other;
        }
    }
}

TEST_F(KnobFixture, TicksCaptionsAndValue)
{
    const auto image = paintAt(5.0, "knob-captions");
    const juce::Point<float> c{52.0f, 40.0f};
    // Ten ticks at t = k / 9, from 0 to 1 inclusive, on radius 40, outside the pointer's span;
    // tolerance 70 because thin ticks rarely reach full colour.
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(test::colourNear(
            nearestAround(image, knobSweepPoint(c, 40.0f, static_cast<float>(k) / 9.0f),
                          accentColour),
            accentColour, 70))
            << "tick " << k;

    const auto layout = knobLayout(knob.getLocalBounds());
    EXPECT_TRUE(hasInk(image, layout.lowCaption));
    EXPECT_TRUE(hasInk(image, layout.value));
    EXPECT_TRUE(hasInk(image, layout.highCaption));

    // Without both properties the captions disappear, but the value text is still painted.
    knob.getProperties().remove(knobLowText);
    knob.getProperties().remove(knobHighText);
    const auto bare = paintAt(5.0, "knob-no-captions");
    EXPECT_FALSE(hasInk(bare, layout.lowCaption));
    EXPECT_FALSE(hasInk(bare, layout.highCaption));
    EXPECT_TRUE(hasInk(bare, layout.value));
}

TEST_F(KnobFixture, MissingFaceImageDrawsAMutedDisc)
{
    // Sixteen pixels below the centre, well inside the 70-pixel face.
    const juce::Point<int> belowCentre{52, 56};
    const auto withFace = paintAt(5.0, "knob-face");
    EXPECT_FALSE(
        test::colourNear(withFace.getPixelAt(belowCentre.x, belowCentre.y), mutedTextColour));

    // An invalid face image makes painting fall back to a disc, which must match mutedTextColour
    // exactly.
    lookAndFeel.knobFaceImage = {};
    const auto withoutFace = paintAt(5.0, "knob-no-face");
    EXPECT_TRUE(
        test::colourNear(withoutFace.getPixelAt(belowCentre.x, belowCentre.y), mutedTextColour, 0));
    // The disc is inset one pixel into the face square.
    EXPECT_EQ(withoutFace.getPixelAt(52, 5).getAlpha(), 0);
}

TEST(FlatPluginLookAndFeel, ComboBoxFrameChevronAndLabel)
{
    FlatPluginLookAndFeel lookAndFeel;
    lookAndFeel.useEmbeddedResources();
    juce::ComboBox box;
    box.addItem("HOUSE FLOW", 2);
    box.setSelectedId(2, juce::dontSendNotification);
    box.setLookAndFeel(&lookAndFeel);
    box.setBounds(0, 0, 104, 32);
    const auto image = test::snapshot(box, "look/combo-box");

    // Four points on the chevron around x 80 to 92, each taken as the best of its neighbourhood
    // against accentColour with tolerance 60.
    for (const auto p : {juce::Point<float>(80, 13), {86, 16}, {92, 13}, {83, 14.5f}})
        EXPECT_TRUE(test::colourNear(nearestAround(image, p, accentColour), accentColour, 60))
            << p.toString();
    // Open ground inside the frame, away from the text and the chevron.
    EXPECT_EQ(image.getPixelAt(98, 26).getAlpha(), 0);
    // The hairline frame.
    EXPECT_GT(image.getPixelAt(50, 0).getAlpha(), 0x40);

    // The combo box's first child is its label; ASSERT stops the test before a null dereference.
    auto* label = dynamic_cast<juce::Label*>(box.getChildComponent(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(8, 1, 74, 30));
    EXPECT_TRUE(test::drawsBold(label->getFont()));
    EXPECT_FLOAT_EQ(label->getFont().getHeight(), 11.5f);
    EXPECT_EQ(label->findColour(juce::Label::textColourId), accentColour);
    EXPECT_EQ(label->getJustificationType(), juce::Justification::centredLeft);
    EXPECT_TRUE(hasInk(image, {8, 1, 74, 30}));
    // Detached before the look-and-feel goes out of scope.
    box.setLookAndFeel(nullptr);
}

TEST(FlatPluginLookAndFeel, EmbeddedInterBecomesTheDefaultTypeface)
{
    FlatPluginLookAndFeel lookAndFeel;
    lookAndFeel.useEmbeddedResources();
    EXPECT_TRUE(lookAndFeel.knobFaceImage.isValid());
    // A plain Font(14) with no family resolves to the embedded Inter.
    EXPECT_EQ(lookAndFeel.getTypefaceForFont(juce::Font(14.0f))->getName(), "Inter");
    // The temporary ComboBox lives to the end of the full expression, long enough for
    // getComboBoxFont.
    EXPECT_TRUE(test::drawsBold(lookAndFeel.getComboBoxFont(*std::make_unique<juce::ComboBox>())));
}

} // namespace
} // namespace tambrelo
