#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// value with exactly `decimals` decimals (0 gives a plain integer), '.' whatever the locale,
// halves rounded away from zero: 119.5 -> "119.50" for 2, 0.25 -> "0.3" for 1. NaN and
// infinities read as 0.
juce::String decimalText(double value, int decimals);

} // namespace tambrelo
