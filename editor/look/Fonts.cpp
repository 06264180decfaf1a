#include "editor/look/Fonts.h"

#include "TambreloResources.h"

#if JUCE_LINUX || JUCE_BSD
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace tambrelo
{

namespace
{
const juce::String interFamilyName{"Inter"};
const juce::String monoFamilyName{"Consolas"};

// The variable face instantiates only at its default (regular) weight here and the renderer
// does not embolden, so bold text uses the static bold face of the same family.
juce::Typeface::Ptr interBoldTypeface()
{
    static const juce::Typeface::Ptr typeface =
        createTypefaceFromFontData(TambreloResources::InterBold_otf,
                                   static_cast<size_t>(TambreloResources::InterBold_otfSize));
    return typeface;
}

#if JUCE_LINUX || JUCE_BSD
// The framework's FreeType typeface dereferences a face that FreeType refused to open (and one
// without character maps), so the bytes are tried here first.
bool platformCanOpenFont(const void* data, size_t size)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;

    bool usable = false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, static_cast<const FT_Byte*>(data), static_cast<FT_Long>(size),
                           0, &face) == 0)
    {
        usable = face->num_charmaps > 0 && face->num_glyphs > 0 && face->family_name != nullptr;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return usable;
}
#else
bool platformCanOpenFont(const void*, size_t)
{
    return true;
}
#endif
} // namespace

juce::Typeface::Ptr createTypefaceFromFontData(const void* data, size_t size)
{
    if (data == nullptr || size == 0 || !platformCanOpenFont(data, size))
        return {};

    // The platform hands back a typeface even for bytes it could not read; such a face has no
    // name and no glyphs, and would leave every text blank.
    auto typeface = juce::Typeface::createSystemTypefaceFor(data, size);
    if (typeface == nullptr || typeface->getName().isEmpty())
        return {};
    return typeface;
}

juce::Typeface::Ptr interTypeface()
{
    static const juce::Typeface::Ptr typeface =
        createTypefaceFromFontData(TambreloResources::Inter_var_ttf,
                                   static_cast<size_t>(TambreloResources::Inter_var_ttfSize));
    return typeface;
}

juce::Font uiFont(float height)
{
    if (auto typeface = interTypeface())
        return juce::Font(typeface).withHeight(height);
    return juce::Font(interFamilyName, height, juce::Font::plain);
}

juce::Font boldUiFont(float height)
{
    if (interTypeface() != nullptr)
        if (auto bold = interBoldTypeface())
            return juce::Font(bold).withHeight(height);
    return uiFont(height).boldened();
}

juce::Font monoFont(float height)
{
    // A family the platform does not know renders no glyphs at all here, so a missing
    // "Consolas" falls back to the platform's monospaced family.
    static const bool monoFamilyInstalled =
        juce::Font::findAllTypefaceNames().contains(monoFamilyName, true);
    return juce::Font(monoFamilyInstalled ? monoFamilyName
                                          : juce::Font::getDefaultMonospacedFontName(),
                      height, juce::Font::bold);
}

} // namespace tambrelo
