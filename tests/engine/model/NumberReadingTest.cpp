/*
 * Tests the decimal reader against juce's readDoubleValue. Wherever the framework reads soundly,
 * values and consumed length must match. Where an exponent runs past any double, the reader
 * instead flags out of range and gives an infinity or zero. wholeFiniteNumber accepts text only
 * when all of it, apart from surrounding whitespace, is one finite number.
 */
#include "engine/model/NumberReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tambrelo
{
namespace
{

constexpr double inf = std::numeric_limits<double>::infinity();

TEST(NumberReading, ReadsTheLeadingNumberAsTheFrameworkDoes)
{
    // Texts the framework's reader reads soundly: the same values, and as much of the text.
    const char* const texts[] = {"5.0",   "0.699999988079071",
                                 "-3.25", "  +7",
                                 "1e-5",  ".5",
                                 "5.",    "12abc",
                                 "1e",    "2e+",
                                 "1,5",   "0x10",
                                 "- 1",   "",
                                 "abc",   "1.5.2",
                                 "-0",    "3E2x",
                                 "\t9 "};
    for (const char* text : texts)
    {
        const juce::String string(text);
        auto rest = string.getCharPointer();
        const double framework = juce::CharacterFunctions::readDoubleValue(rest);
        const auto read = readDecimalNumber(text);
        // Doubles are compared exactly, so the reader must round as the framework does, for
        // instance on "0.699999988079071".
        EXPECT_EQ(read.value, framework) << text;
        EXPECT_FALSE(read.outOfRange) << text;
        EXPECT_EQ(leadingNumber(text), framework) << text;
    }
    EXPECT_EQ(readDecimalNumber("12abc").length, 2);
    // Leading whitespace counts towards the length and the trailing space does not: two spaces
    // plus six characters make 8.
    EXPECT_EQ(readDecimalNumber("  -1.5e3 ").length, 8);
    EXPECT_EQ(readDecimalNumber("abc").length, 0);
    // leadingNumber also accepts the names NaN and Inf.
    EXPECT_TRUE(std::isnan(leadingNumber(" NaN")));
    EXPECT_EQ(leadingNumber("-Inf"), -inf);
}

TEST(NumberReading, AnExponentBeyondAnyDoubleGivesAnInfinityOrZero)
{
    struct Case
    {
        const char* text;
        double value;
        bool outOfRange;
    };
    // Underflow is out of range too and gives zero, but a zero mantissa is exactly zero at any
    // exponent and is not flagged.
    const Case cases[] = {
        {"5e4294967296", inf, true},
        {"-5e4294967296", -inf, true},
        {"5e-4294967296", 0.0, true},
        {"1e400", inf, true},
        {"0.001e312", inf, true},
        {"1e-400", 0.0, true},
        {"12345e-4294967296000", 0.0, true},
        {"0.00000e4294967296", 0.0, false}, // zero at any power of ten
        {"1e99999999999999999999", inf, true},
        {"-1e99999999999999999999x", -inf, true},
    };
    for (const auto& c : cases)
    {
        const auto read = readDecimalNumber(c.text);
        EXPECT_EQ(read.value, c.value) << c.text;
        EXPECT_EQ(read.outOfRange, c.outOfRange) << c.text;
    }
    // Four hundred integer digits overflow without any exponent.
    EXPECT_EQ(readDecimalNumber(juce::String::repeatedString("9", 400)).value, inf);
    // All but the trailing x is consumed: "-1e" plus 20 exponent digits make 23.
    EXPECT_EQ(readDecimalNumber("-1e99999999999999999999x").length, 23);
    EXPECT_EQ(readDecimalNumber("1.7976931348623157e308").value,
              std::numeric_limits<double>::max());
}

TEST(NumberReading, AWholeFiniteNumberIsTheWholeText)
{
    EXPECT_EQ(wholeFiniteNumber(" 120 "), 120.0);
    EXPECT_EQ(wholeFiniteNumber("-2.5e1"), -25.0);
    // Underflow to zero is rejected just like overflow.
    EXPECT_EQ(wholeFiniteNumber("1e-400"), std::nullopt); // too small for a double
    for (const char* text : {"", " ", "fast", "12abc", "1-2", "1.2.3", "inf", "nan", "1e400",
                             "5e4294967296", "0x10", "1,5"})
        EXPECT_EQ(wholeFiniteNumber(text), std::nullopt) << text;
}

} // namespace
} // namespace tambrelo
