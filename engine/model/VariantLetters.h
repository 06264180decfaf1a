#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// Every section plays one of four variants, written "A" to "D"; the position of the letter picks
// the variant of each lane pattern.
constexpr int variantLetterCount = 4;

namespace detail
{
inline constexpr const char* variantLetters[variantLetterCount] = {"A", "B", "C", "D"};
} // namespace detail

// "A", "B", "C" or "D" for 0..3.
inline juce::String variantLetterAt(int index)
{
    return detail::variantLetters[juce::jlimit(0, variantLetterCount - 1, index)];
}

// 0..3 for "A".."D" (exact text); 0 for any other text, which then plays as "A".
inline int variantLetterIndex(const juce::String& letter)
{
    for (int i = 0; i < variantLetterCount; ++i)
        if (letter == detail::variantLetters[i])
            return i;
    return 0;
}

} // namespace tambrelo
