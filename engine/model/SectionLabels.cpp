/*
 * Maps free-text section labels onto a small set of kinds. canonicalSectionName folds case,
 * spacing and a few synonyms, and two of the tests compare its result.
 */
#include "engine/model/SectionLabels.h"

namespace tambrelo
{

juce::String canonicalSectionName(const juce::String& label)
{
    // Each single space or underscore becomes a hyphen, so "Pre Chorus" and "pre_chorus" both
    // become "pre-chorus".
    auto name = label.trim().toLowerCase().replaceCharacter('_', '-').replaceCharacter(' ', '-');

    if (name == "pre-chorus" || name == "prechorus")
        return "build";
    if (name == "chorus")
        return "drop";
    // A blank label counts as a verse.
    if (name.isEmpty())
        return "verse";
    return name;
}

bool isGrooveSectionKind(const juce::String& label)
{
    const auto kind = canonicalSectionName(label);
    return kind == "verse" || kind == "verse-variant" || kind == "build" || kind == "drop";
}

bool isIntroBreakOrOutroKind(const juce::String& label)
{
    const auto kind = canonicalSectionName(label);
    return kind == "intro" || kind == "break" || kind == "outro";
}

bool isNotIntroBreakOrOutro(const juce::String& label)
{
    // Compares the text as given, with no trimming or case folding, so "Break" is not "break"
    // here.
    return label != "intro" && label != "break" && label != "outro";
}

} // namespace tambrelo
