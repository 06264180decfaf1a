/*
 * Reads a decimal number from the start of a text. It scans the number's form by hand, then hands
 * just that span, without its sign, to std::from_chars. The scan records where the number ends and
 * the power of ten of its first non-zero digit, and that power decides whether an out-of-range
 * result becomes an infinity or a zero. leadingNumber and wholeFiniteNumber both read through
 * readDecimalNumber.
 */
#include "engine/model/NumberReading.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tambrelo
{
namespace
{

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool startsWithWord(const char* s, const char* lowerWord) noexcept
{
    // OR-ing with 0x20 lower-cases an ASCII letter, so lowerWord must be lower case; text that
    // ends first fails the match.
    for (; *lowerWord != 0; ++s, ++lowerWord)
        if (*s == 0 || (*s | 0x20) != *lowerWord)
            return false;
    return true;
}

// Far beyond the decimal exponent of any double (about 308), and far from overflowing an int.
constexpr long heldExponent = 100000;

} // namespace

DecimalNumber readDecimalNumber(const juce::String& text) noexcept
{
    auto start = text.getCharPointer();
    int blanks = 0;
    // Blanks are counted as characters, and they count toward the returned length.
    for (; start.isWhitespace(); ++start)
        ++blanks;

    const char* const begin = start.getAddress();
    const char* s = begin;
    const bool negative = *s == '-';
    // The sign is taken off here because from_chars accepts no '+'; it is applied to the value at
    // the end.
    if (*s == '-' || *s == '+')
        ++s;
    const auto sign = negative ? -1.0 : 1.0;
    const auto found = [&](double value, const char* end, bool outOfRange = false) {
        return DecimalNumber{value, outOfRange, blanks + static_cast<int>(end - begin)};
    };

    // Only three letters are read, so "infinity" reads as "inf" with the rest left over; NaN
    // ignores the sign.
    if (startsWithWord(s, "nan"))
        return found(std::numeric_limits<double>::quiet_NaN(), s + 3);
    if (startsWithWord(s, "inf"))
        return found(sign * std::numeric_limits<double>::infinity(), s + 3);

    // The form is checked here, so that the standard library reads exactly this much.
    const char* const digits = s;
    // For example, "123" ends at 2, "0.005" at -3 and ".5" at -1.
    long order = -1; // the power of ten of the first digit that is not 0
    bool nonZero = false, anyDigit = false;
    for (; isDigit(*s); ++s)
    {
        anyDigit = true;
        nonZero = nonZero || *s != '0';
        if (nonZero && order < heldExponent)
            ++order;
    }
    if (*s == '.')
    {
        ++s;
        for (; isDigit(*s); ++s)
        {
            anyDigit = true;
            if (!nonZero && *s != '0')
                nonZero = true;
            else if (!nonZero && order > -heldExponent)
                --order;
        }
    }
    // No digit on either side of the point ("", "-", "."): no number, length 0.
    if (!anyDigit)
        return {};

    long exponent = 0;
    // An 'e' with no digits after it is left out, so "1e" and "1e+" read as "1".
    if ((*s == 'e' || *s == 'E') &&
        (isDigit(s[1]) || ((s[1] == '+' || s[1] == '-') && isDigit(s[2]))))
    {
        const bool negativeExponent = s[1] == '-';
        s += isDigit(s[1]) ? 1 : 2;
        for (; isDigit(*s); ++s)
            if (exponent < heldExponent)
                exponent = exponent * 10 + (*s - '0');
        if (negativeExponent)
            exponent = -exponent;
    }

    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(digits, s, magnitude, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
    {
        // Too large or too small for a double: which one, the first digit's power of ten says.
        const bool large = order + exponent > 0;
        return found(large ? sign * std::numeric_limits<double>::infinity() : sign * 0.0, s, true);
    }
    if (error != std::errc() || end != s)
        return {};
    return found(sign * magnitude, s);
}

double leadingNumber(const juce::String& text) noexcept
{
    return readDecimalNumber(text).value;
}

std::optional<double> wholeFiniteNumber(const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto number = readDecimalNumber(trimmed);
    // The read must cover the whole trimmed text, so "12abc" reads 2 of 5 characters and gives
    // nothing. Out-of-range values are refused either way, "1e-400" as well as "1e400".
    if (number.length == 0 || number.length != trimmed.length() || number.outOfRange ||
        !std::isfinite(number.value))
        return std::nullopt;
    return number.value;
}

} // namespace tambrelo
