#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tambrelo
{

// Geometry of one knob, in the slider's coordinates: the face square (with its centre), and the
// caption row cut into the low caption, the value and the high caption.
struct KnobLayout
{
    juce::Rectangle<int> face;
    juce::Point<float> centre;
    float size = 0.0f; // side of the face before it was widened to whole pixels
    juce::Rectangle<int> lowCaption;
    juce::Rectangle<int> value;
    juce::Rectangle<int> highCaption;
};

KnobLayout knobLayout(juce::Rectangle<int> bounds);

// The point at `radius` from `centre` for the proportion t (0..1) of the knob's 270-degree sweep,
// which runs clockwise from -135 degrees (down-left) to +135 degrees (down-right).
juce::Point<float> knobSweepPoint(juce::Point<float> centre, float radius, float t);

// The editor's flat teal look for its combo boxes and rotary knobs; everything else is
// LookAndFeel_V4 as it stands, in the embedded Inter typeface once that is made the default.
class FlatPluginLookAndFeel : public juce::LookAndFeel_V4
{
public:
    FlatPluginLookAndFeel() = default;
    ~FlatPluginLookAndFeel() override;

    // Takes the embedded knob face and, when the platform accepted it, makes the embedded Inter
    // the default sans-serif typeface.
    void useEmbeddedResources();

    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                      int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;

    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                          float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                          juce::Slider& slider) override;

    // Drawn under every knob; when invalid, the face is a plain muted disc.
    juce::Image knobFaceImage;
};

} // namespace tambrelo
