/*
 * Draws the editor's combo boxes and rotary knobs. knobLayout splits a slider's bounds into a
 * square face above a caption row, and knobSweepPoint maps a proportion of the 270-degree sweep to
 * a point. drawRotarySlider uses both to place ten ticks, the pointer, the end captions read from
 * the slider's properties and the value text. The face image lives in a member that
 * useEmbeddedResources fills; until then, or when the PNG did not decode, the face is a muted
 * disc. Combo boxes get a hairline accent box, a chevron and bold Inter text.
 */
#include "editor/look/FlatPluginLookAndFeel.h"

#include "editor/look/EmbeddedImages.h"
#include "editor/look/Fonts.h"
#include "editor/look/Palette.h"
#include "editor/look/SharedTexts.h"

#include <cmath>

namespace tambrelo
{

namespace
{
constexpr float comboFontHeight = 11.5f;
constexpr juce::uint8 comboDownAlpha = 0x1f;
constexpr float hairline = 0.55f;
constexpr float chevronThickness = 1.35f;

constexpr int knobCaptionSpace = 18; // below the face, for the caption row
constexpr float knobFaceScale = 0.88f;
constexpr int knobTickCount = 10;
constexpr float knobTickInner = 0.52f, knobTickOuter = 0.63f;
constexpr float knobPointerInner = 0.1f, knobPointerOuter = 0.3f;
constexpr float knobPointerThickness = 1.5f;
constexpr int knobCaptionRowHeight = 15;
constexpr int knobValueWidth = 28;
constexpr float knobCaptionFontHeight = 10.4f;
constexpr juce::uint8 knobCaptionAlpha = 0xcc;
constexpr double knobMinimum = 0.0, knobMaximum = 10.0;
} // namespace

KnobLayout knobLayout(juce::Rectangle<int> bounds)
{
    KnobLayout layout;
    // The face gets only the height left above the caption space; a bounds height under 18 leaves
    // 0, so the face size becomes 0 rather than negative.
    const int available = std::max(bounds.getHeight() - knobCaptionSpace, 0);
    // Nearest integer with ties to even, as the default floating-point rounding mode does.
    layout.size = static_cast<float>(
        std::nearbyint(static_cast<float>(std::min(bounds.getWidth(), available)) * knobFaceScale));
    // The face is centred in the full width and in the height above the captions. Example: bounds
    // 100 x 120 at the origin give available 102, size nearbyint(100 * 0.88) = 88, and the face
    // origin (6, 7).
    const juce::Rectangle<float> face(
        static_cast<float>(bounds.getX()) +
            (static_cast<float>(bounds.getWidth()) - layout.size) / 2.0f,
        static_cast<float>(bounds.getY()) + (static_cast<float>(available) - layout.size) / 2.0f,
        layout.size, layout.size);
    // Rounds the face outward to whole pixels, so it may be up to a pixel wider than size; the
    // centre is taken from this widened square.
    layout.face = face.getSmallestIntegerContainer();
    layout.centre = layout.face.toFloat().getCentre();

    // The caption row is the bottom 15 pixels, or the whole bounds when shorter. With a width of
    // 100, half is (100 - 28) / 2 = 36, so the row splits into 36 low, 28 value and 36 high.
    auto row =
        bounds.withTop(bounds.getBottom() - std::min(bounds.getHeight(), knobCaptionRowHeight));
    // Clamped at 0 so a width under 28 gives both captions nothing and the value the whole row;
    // the min calls keep each cut within what the row still holds.
    const int half = std::max((bounds.getWidth() - knobValueWidth) / 2, 0);
    layout.lowCaption = row.removeFromLeft(std::min(half, row.getWidth()));
    layout.highCaption = row.removeFromRight(std::min(half, row.getWidth()));
    layout.value = row;
    return layout;
}

juce::Point<float> knobSweepPoint(juce::Point<float> centre, float radius, float t)
{
    // Angle 0 points straight up, since x adds the sine and y subtracts the cosine while screen y
    // grows downward. Example: t = 0.5 gives 0 degrees, the point (centre.x, centre.y - radius).
    const float a = juce::degreesToRadians(t * 270.0f - 135.0f);
    return {centre.x + radius * std::sin(a), centre.y - radius * std::cos(a)};
}

FlatPluginLookAndFeel::~FlatPluginLookAndFeel()
{
    // Releases this object's reference to the image; the static one kept by the module-wide
    // knobFaceImage() stays.
    knobFaceImage = {};
}

void FlatPluginLookAndFeel::useEmbeddedResources()
{
    // Takes the module-wide decoded image; when that failed to decode, this member is invalid and
    // drawRotarySlider draws the disc instead.
    knobFaceImage = tambrelo::knobFaceImage();
    // An empty pointer from interTypeface leaves the default typeface as it was.
    if (auto typeface = interTypeface())
        setDefaultSansSerifTypeface(typeface);
}

void FlatPluginLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height,
                                         bool isButtonDown, int, int, int, int, juce::ComboBox&)
{
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // Inset by half a pixel so the hairline stroke falls on pixel centres inside the component.
    const juce::Rectangle<float> box(0.5f, 0.5f, w - 1.0f, h - 1.0f);

    // Pressed fills with a faint accent wash; otherwise the fill is transparent and only the
    // outline shows.
    g.setColour(isButtonDown ? accentColour.withAlpha(comboDownAlpha) : transparentColour);
    g.fillRect(box);
    g.setColour(accentColour);
    g.drawRect(box, hairline);

    juce::Path chevron;
    // A shallow V, 12 pixels wide and 3 deep, with its tip 18 pixels from the right edge at mid
    // height.
    chevron.startNewSubPath(w - 24.0f, h / 2.0f - 3.0f);
    chevron.lineTo(w - 18.0f, h / 2.0f);
    chevron.lineTo(w - 12.0f, h / 2.0f - 3.0f);
    g.strokePath(chevron, juce::PathStrokeType(chevronThickness, juce::PathStrokeType::mitered,
                                               juce::PathStrokeType::butt));
}

juce::Font FlatPluginLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return boldUiFont(comboFontHeight);
}

void FlatPluginLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The label runs from x 8 to 22 pixels short of the right edge, inset one pixel top and
    // bottom, in the same bold font that getComboBoxFont returns.
    label.setBounds(8, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont(boldUiFont(comboFontHeight));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setColour(juce::Label::textColourId, accentColour);
}

void FlatPluginLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                             float, float, float, juce::Slider& slider)
{
    const auto layout = knobLayout({x, y, width, height});
    const float size = layout.size;

    // Invalid when useEmbeddedResources was never called or the PNG did not decode.
    if (knobFaceImage.isValid())
    {
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImage(knobFaceImage, layout.face.toFloat());
    }
    else
    {
        // The fallback disc is inset one pixel on each side, its size clamped at 0 for a face
        // under 2 pixels.
        const auto disc = layout.face.toFloat();
        g.setColour(mutedTextColour);
        g.fillEllipse(disc.getX() + 1.0f, disc.getY() + 1.0f,
                      std::max(disc.getWidth() - 2.0f, 0.0f),
                      std::max(disc.getHeight() - 2.0f, 0.0f));
    }

    g.setColour(accentColour);
    for (int k = 0; k < knobTickCount; ++k)
    {
        // Ten ticks spread evenly from t = 0 to t = 1, so both sweep ends get one: 9 steps of 30
        // degrees.
        const float t = static_cast<float>(k) / static_cast<float>(knobTickCount - 1);
        g.drawLine({knobSweepPoint(layout.centre, knobTickInner * size, t),
                    knobSweepPoint(layout.centre, knobTickOuter * size, t)},
                   1.0f);
    }

    // The pointer ignores the framework's slider position and angles and maps the value, clamped
    // to 0..10, straight onto the sweep: a value of 5 gives t = 0.5, pointing up.
    const double value = juce::jlimit(knobMinimum, knobMaximum, slider.getValue());
    const float t = static_cast<float>(value / knobMaximum);
    g.setColour(knobPointerColour);
    g.drawLine({knobSweepPoint(layout.centre, knobPointerInner * size, t),
                knobSweepPoint(layout.centre, knobPointerOuter * size, t)},
               knobPointerThickness);

    g.setFont(uiFont(knobCaptionFontHeight));
    g.setColour(textColour.withAlpha(knobCaptionAlpha));
    const auto& properties = slider.getProperties();
    // Each caption is drawn only when the slider carries that property; text too wide for its cell
    // is shortened with an ellipsis.
    if (const auto* low = properties.getVarPointer(knobLowText))
        g.drawText(low->toString(), layout.lowCaption, juce::Justification::centred, true);
    if (const auto* high = properties.getVarPointer(knobHighText))
        g.drawText(high->toString(), layout.highCaption, juce::Justification::centred, true);

    g.setColour(textColour);
    // The value text is the slider's own formatting of the clamped value, so a value outside 0..10
    // shows as its limit.
    g.drawText(slider.getTextFromValue(value), layout.value, juce::Justification::centred, true);
}

} // namespace tambrelo
