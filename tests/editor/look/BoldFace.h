#pragma once

#include "editor/look/Fonts.h"

namespace tambrelo::test
{

// Whether text in `font` is drawn bold. The framework's Linux typefaces report an embedded face's
// weight as its style ("Bold"); its Windows typefaces give an embedded face no style at all, so
// there the font is bold by being the embedded bold face itself.
inline bool drawsBold(const juce::Font& font)
{
    return font.isBold() || font.getTypefacePtr() == boldUiFont(font.getHeight()).getTypefacePtr();
}

// The framework's Windows typefaces name an embedded face by its full name ("Inter Bold"),
// its Linux ones by its family ("Inter").
#if JUCE_WINDOWS
constexpr bool embeddedFacesHaveFullNames = true;
#else
constexpr bool embeddedFacesHaveFullNames = false;
#endif

} // namespace tambrelo::test
