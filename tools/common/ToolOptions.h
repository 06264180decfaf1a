#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tambrelo::tools
{

// A command-line option's value read as a whole, finite decimal number in low..high (the
// engine's checked reading, so "1e4294967296" is beyond any number, not 1). Nothing when it is
// not one, with why in `problem`: "not a number", "beyond any number", "outside 1..999".
std::optional<double> numberOption(const juce::String& text, double low, double high,
                                   juce::String& problem);

// The same for a whole number in low..high ("not a whole number" for 1.5).
std::optional<int> integerOption(const juce::String& text, int low, int high,
                                 juce::String& problem);

} // namespace tambrelo::tools
