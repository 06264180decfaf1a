#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tambrelo
{

// The embedded Inter typeface, created once on first use and shared for the module's life;
// empty when the platform refuses the font data (the creation is not retried).
juce::Typeface::Ptr interTypeface();

// Inter at the given height, plain; the family "Inter" by name when the embedded face is missing.
juce::Font uiFont(float height);

// uiFont with the bold style.
juce::Font boldUiFont(float height);

// "Consolas" bold, for the flow-state card; the platform's font fallback resolves it where the
// family is not installed.
juce::Font monoFont(float height);

// A typeface from TrueType/OpenType bytes, or empty when the platform cannot read them.
juce::Typeface::Ptr createTypefaceFromFontData(const void* data, size_t size);

} // namespace tambrelo
