#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tambrelo
{

// The editor's colours. Its own components and its look-and-feel draw with these and ignore
// the framework's colour identifiers. The four brand colours are read from their hex texts
// (alpha, red, green, blue) when the module loads.
inline const juce::Colour accentColour = juce::Colour::fromString("#ff06bec2");
inline const juce::Colour knobPointerColour = juce::Colour::fromString("#ff32807f");
inline const juce::Colour spectrogramHotColour = juce::Colour::fromString("#fff4891e");
inline const juce::Colour spectrogramBackgroundColour = juce::Colour::fromString("#ff0d1f20");

inline const juce::Colour textColour{0xffe8e8e8};
inline const juce::Colour mutedTextColour{0xff888888};
inline const juce::Colour transparentColour{0x00000000};
inline const juce::Colour whiteColour{0xffffffff}; // only ever drawn with a reduced alpha
inline const juce::Colour blackColour{0xff000000}; // only ever drawn with a reduced alpha, to dim

// Colours of single components.
inline const juce::Colour editorFallbackColour{0xff060b0c}; // window without its background image
inline const juce::Colour heatColdColour{0xff291216};
inline const juce::Colour heatMidColour{0xff76324c};
inline const juce::Colour flowCardColour{0xff111111};
inline const juce::Colour modalCardColour{0xff373737};

// The accent's faint fill behind pressed or hovered buttons (alpha 0.1).
inline constexpr juce::uint8 accentWashAlpha = 0x1a;

// Heat-map ramp of the spectrogram: cold below 0, through the middle stop at 0.35, hot at 1.
juce::Colour spectrogramColour(float value);

// Flat accent look for a framework text button (used by the help button): transparent ground,
// faint accent wash when toggled on, accent caption (brighter when on), pointing-hand cursor.
void styleAccentTextButton(juce::TextButton& button);

} // namespace tambrelo
