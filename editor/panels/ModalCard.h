#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tambrelo
{

inline constexpr int modalCardWidth = 690;
inline constexpr int modalCardHeight = 510;

// The card centred in `bounds`, never shrunk: in a smaller panel it reaches beyond the edges.
juce::Rectangle<int> modalCardBounds(juce::Rectangle<int> bounds);

// The shared ground of the settings and help panels: the editor dimmed, then the grey card with
// a thin light outline.
void paintModalCard(juce::Graphics& g, juce::Rectangle<int> bounds);

// A help panel text: set without notification, Inter (bold or plain) at `height`, light,
// left-aligned and vertically centred, never squeezed; made visible in `panel`.
void styleHelpLabel(juce::Component& panel, juce::Label& label, const juce::String& text,
                    float height, bool bold);

// A settings panel text: colour, Inter at `height`, left-aligned and vertically centred.
void styleSettingsLabel(juce::Label& label, float height, juce::Colour colour);

} // namespace tambrelo
