#include "engine/model/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tambrelo
{

juce::String decimalText(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 9);
    long long scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;

    const double scaled = std::isfinite(value) ? value * static_cast<double>(scale) : 0.0;
    // Far beyond any real rate, length or tempo (an absurd host value): written out exactly,
    // as the integer arithmetic below would overflow.
    constexpr double largestRounded = 9007199254740992.0; // 2^53
    if (std::abs(scaled) >= largestRounded)
    {
        std::array<char, 400> digits{}; // room for the largest double with 9 decimals
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                       std::chars_format::fixed, decimals)
                             .ptr;
        return juce::String(digits.data(), static_cast<size_t>(end - digits.data()));
    }

    const long long rounded = std::llround(scaled); // halves away from zero
    const long long magnitude = rounded < 0 ? -rounded : rounded;

    juce::String text = rounded < 0 ? "-" : "";
    text << juce::String(magnitude / scale);
    if (decimals > 0)
        text << "." << juce::String(magnitude % scale).paddedLeft('0', decimals);
    return text;
}

} // namespace tambrelo
