#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tambrelo
{

// Decimal numbers in text that someone else wrote (a saved state, a command line), read by the
// standard library: the same on every platform and in every locale, rounded correctly, and with
// its range error, so that an exponent beyond any double gives an infinity rather than a wrapped
// exponent.
struct DecimalNumber
{
    double value = 0.0;      // an infinity of its sign beyond any double, 0 below the least
    bool outOfRange = false; // beyond any double, or too small for one
    int length = 0;          // characters read from the start, blanks included; 0: no number
};

// The decimal number that begins the text, taken as the framework's number reader takes one:
// blanks first, then a sign, digits with at most one point, and an exponent ("e", a sign,
// digits); or "nan" or "inf" in any case. No hexadecimal, no comma for a point.
DecimalNumber readDecimalNumber(const juce::String& text) noexcept;

// readDecimalNumber's value: 0 where no number begins the text.
double leadingNumber(const juce::String& text) noexcept;

// The whole text, blanks around it aside, as one finite number: nothing for anything else,
// "nan", "inf" and a number beyond any double included.
std::optional<double> wholeFiniteNumber(const juce::String& text);

} // namespace tambrelo
