/*
 * Reads an option's text as a bounded decimal number through the engine's number reading, writing
 * one short reason into the caller's problem string on failure; integerOption reuses
 * numberOption's checks, then rejects fractions.
 */
#include "tools/common/ToolOptions.h"

#include "engine/model/NumberReading.h"
#include "engine/model/NumberText.h"

#include <cmath>

namespace tambrelo::tools
{
namespace
{

// The range as the user reads it: "1..999", "0..10", "0.25..3600".
juce::String rangeText(double low, double high)
{
    const auto text = [](double x)
    { return juce::String(decimalText(x, 6)).trimCharactersAtEnd("0").trimCharactersAtEnd("."); };
    return text(low) + ".." + text(high);
}

} // namespace

std::optional<double> numberOption(const juce::String& text, double low, double high,
                                   juce::String& problem)
{
    const auto value = wholeFiniteNumber(text);
    if (!value)
    {
        const auto read = readDecimalNumber(text.trim());
        // The trimmed text is read again only to pick the reason: an out-of-range number spanning
        // the whole trimmed text is "beyond any number", and anything else, trailing junk
        // included, is "not a number".
        problem = read.outOfRange && read.length == text.trim().length() ? "beyond any number"
                                                                         : "not a number";
        return std::nullopt;
    }
    if (*value < low || *value > high)
    {
        problem = "outside " + rangeText(low, high);
        return std::nullopt;
    }
    return value;
}

std::optional<int> integerOption(const juce::String& text, int low, int high, juce::String& problem)
{
    const auto value = numberOption(text, low, high, problem);
    if (!value)
        return std::nullopt;
    // numberOption has already checked the range, so only a fraction remains to reject, and the
    // cast below stays within the int bounds low..high.
    if (std::floor(*value) != *value)
    {
        problem = "not a whole number";
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

} // namespace tambrelo::tools
