#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// Trimmed, lower case, '_' and ' ' as '-'; "pre-chorus"/"prechorus" -> "build",
// "chorus" -> "drop", empty -> "verse". Every kind comparison in the engine goes through it.
juce::String canonicalSectionName(const juce::String& label);

bool isGrooveSectionKind(const juce::String& label);     // verse, verse-variant, build, drop
bool isIntroBreakOrOutroKind(const juce::String& label); // canonical intro, break, outro

// Compares the label as it stands, without canonicalising it first.
bool isNotIntroBreakOrOutro(const juce::String& label);

} // namespace tambrelo
