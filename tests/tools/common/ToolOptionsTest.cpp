/*
 * Checks numberOption and integerOption on text as a user types it. Each gives a value only for a
 * single finite number inside its inclusive range. Otherwise it gives nothing, with a problem that
 * says why: not a number, beyond any number, not a whole number, or outside the range. Spaces
 * around the number and exponents are accepted.
 */
#include "tools/common/ToolOptions.h"

#include <gtest/gtest.h>

#include <optional>

namespace tambrelo::tools
{
namespace
{

TEST(ToolOptions, ANumberOptionIsOneFiniteNumberInItsRange)
{
    struct Case
    {
        const char* text;
        std::optional<double> value;
        const char* problem;
    };
    // Overflow and underflow both count as beyond any number. "inf", trailing letters and empty
    // text are not numbers. 0.25 and 1000 fall just outside 0.5..999.
    const Case cases[] = {
        {"120", 120.0, ""},
        {" 1.5e2 ", 150.0, ""},
        {"999", 999.0, ""},
        {"1e4294967296", std::nullopt, "beyond any number"},
        {"-1e400", std::nullopt, "beyond any number"},
        {"1e-400", std::nullopt, "beyond any number"},
        {"fast", std::nullopt, "not a number"},
        {"12abc", std::nullopt, "not a number"},
        {"inf", std::nullopt, "not a number"},
        {"", std::nullopt, "not a number"},
        {"1000", std::nullopt, "outside 0.5..999"},
        {"0.25", std::nullopt, "outside 0.5..999"},
    };
    for (const auto& c : cases)
    {
        juce::String problem;
        EXPECT_EQ(numberOption(c.text, 0.5, 999.0, problem), c.value) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
}

TEST(ToolOptions, AnIntegerOptionIsAWholeNumberInItsRange)
{
    juce::String problem;
    EXPECT_EQ(integerOption(" 7 ", 1, 255, problem), 7);
    // The exponent form is accepted as long as its value is whole.
    EXPECT_EQ(integerOption("4e2", 1, 65536, problem), 400);
    EXPECT_EQ(integerOption("4.5", 1, 255, problem), std::nullopt);
    EXPECT_EQ(problem, "not a whole number");
    EXPECT_EQ(integerOption("256", 1, 255, problem), std::nullopt);
    EXPECT_EQ(problem, "outside 1..255");
    // The range is every int, and the problem prints both bounds in full.
    EXPECT_EQ(integerOption("99999999999", -2147483647 - 1, 2147483647, problem), std::nullopt);
    EXPECT_EQ(problem, "outside -2147483648..2147483647");
}

} // namespace
} // namespace tambrelo::tools
