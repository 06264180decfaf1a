/*
 * Checks the per-bar feature maths on small hand-made inputs. The inputs cover percentile lookup
 * in a sorted list, percentile-based normalisation to 0..1 and a dB level relative to a reference.
 * They also cover computeBarFeatures, which turns per-bar rms and band values, sample counts, bar
 * length and the fallback and warning flags into energy, motion, lowBand, density, brightness,
 * confidence and hasSignal. Each expected value is traced by hand, so a changed weight or rounding
 * rule shows up here.
 */
#include "engine/analysis/BarFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tambrelo
{
namespace
{

TEST(BarFeatures, Percentiles)
{
    EXPECT_EQ(percentile({}, 0.5f), 0.0f);
    EXPECT_EQ(percentile({3.0f}, 0.95f), 3.0f);
    const std::vector<float> sorted{1, 2, 3, 4, 5, 6};
    // Worked with n = 6: q = 0.1 gives index 0.5, rounded to 1, value 2; q = 0.5 gives 2.5,
    // rounded to 3, value 4; q = 0.95 gives 4.75, rounded to 5, value 6. A q below 0 or above 1
    // lands on the first or last value.
    const std::pair<float, float> cases[] = {{0.0f, 1}, {0.1f, 2},  {0.5f, 4}, {0.95f, 6},
                                             {1.0f, 6}, {-1.0f, 1}, {7.0f, 6}};
    for (const auto& [q, expected] : cases) // index (n - 1) x q, halves away from zero
        EXPECT_EQ(percentile(sorted, q), expected) << q;
    EXPECT_EQ(percentileAt(sorted, 0.3f), 3.0f); // 1.5 rounds up
}

TEST(BarFeatures, NormaliseByPercentiles)
{
    EXPECT_TRUE(normaliseByPercentiles({}).empty());

    std::vector<float> values;
    for (int i = 0; i <= 20; ++i)
        values.push_back(static_cast<float>(i));
    const auto n = normaliseByPercentiles(values); // lo = 2, hi = 19
    EXPECT_EQ(n[0], 0.0f);
    EXPECT_EQ(n[2], 0.0f);
    // (10 − 2) / (19 − 2) = 8/17. Values at or below lo give 0 and values at or above hi give 1,
    // as n[2], n[19] and n[20] show.
    EXPECT_FLOAT_EQ(n[10], 8.0f / 17.0f);
    EXPECT_EQ(n[19], 1.0f);
    EXPECT_EQ(n[20], 1.0f);

    // NaN, infinity and negative inputs all come out as 0, and so does a set of equal values with
    // no spread to divide by.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : normaliseByPercentiles({nan, inf, -3.0f, 0.0f}))
        EXPECT_EQ(v, 0.0f);
    for (float v : normaliseByPercentiles({0.4f, 0.4f, 0.4f}))
        EXPECT_EQ(v, 0.0f);
}

TEST(BarFeatures, RelativeDbLevel)
{
    // The scale is linear in dB from -72 dBFS (0) to the reference (1) and is clamped at both
    // ends. For example, -36 dB against a 0 dB reference is half way, 0.5.
    const float minus72dB = std::pow(10.0f, -72.0f / 20.0f);
    EXPECT_NEAR(relativeDbLevel(minus72dB, 0.18f), 0.0f, 1e-5f);
    EXPECT_EQ(relativeDbLevel(0.0f, 0.18f), 0.0f);
    EXPECT_EQ(relativeDbLevel(std::numeric_limits<float>::quiet_NaN(), 0.18f), 0.0f);
    EXPECT_FLOAT_EQ(relativeDbLevel(0.18f, 0.18f), 1.0f);
    EXPECT_EQ(relativeDbLevel(0.9f, 0.18f), 1.0f);
    const float minus36dB = std::pow(10.0f, -36.0f / 20.0f);
    EXPECT_NEAR(relativeDbLevel(minus36dB, 1.0f), 0.5f, 1e-5f);
    // A reference at or below -72 dBFS divides by 1.
    EXPECT_NEAR(relativeDbLevel(std::pow(10.0f, -71.5f / 20.0f), 0.0f), 0.5f, 1e-4f);
    // 0.001 is -60 dBFS, 12 dB above the floor, so 12 / 1 is clamped to 1.
    EXPECT_EQ(relativeDbLevel(0.001f, 0.0f), 1.0f);
}

TEST(BarFeatures, CoverageAndConfidence)
{
    const std::vector<float> rms{0.2f, 0.2f, 0.2f, 0.0f};
    const std::vector<float> flat(4, 0.1f);
    const std::vector<int> counts{1000, 500, 1000}; // the last bar has no count

    struct Case
    {
        int samplesPerBar;
        bool usedFallback, hasWarning;
        float fullConfidence;
    };
    // Full confidence drops by 0.1 with a warning, by 0.14 with the fallback flag and by 0.24 with
    // both.
    const Case cases[] = {{1000, false, false, 1.0f},
                          {1000, false, true, 0.9f},
                          {1000, true, false, 0.86f},
                          {1000, true, true, 0.76f}};
    for (const auto& c : cases)
    {
        const auto f = computeBarFeatures(rms, flat, flat, flat, flat, counts, c.samplesPerBar,
                                          c.usedFallback, c.hasWarning);
        ASSERT_EQ(f.size(), 4u);
        EXPECT_FLOAT_EQ(f[0].confidence, c.fullConfidence);
        // Bar 1 holds 500 of its 1000 samples, so its confidence loses 0.23 and its energy halves.
        EXPECT_NEAR(f[1].confidence, c.fullConfidence - 0.23f, 1e-6f);
        EXPECT_FLOAT_EQ(f[1].energy, 0.5f * f[0].energy);
        EXPECT_TRUE(f[0].hasSignal);
        EXPECT_FALSE(f[3].hasSignal);
        EXPECT_EQ(f[3].energy, 0.0f);
        // Bar 3 has no count and zero rms, so it loses 0.74 of confidence and hasSignal is false.
        EXPECT_NEAR(f[3].confidence, c.fullConfidence - 0.74f, 1e-6f);
    }

    // Without a bar length, any samples count as full coverage.
    const auto f = computeBarFeatures(rms, flat, flat, flat, flat, counts, 0, false, false);
    EXPECT_FLOAT_EQ(f[1].confidence, 1.0f);
    EXPECT_FLOAT_EQ(f[1].energy, f[0].energy);

    // Equal bars: the normalised rms is 0, leaving 0.42 x the level against 0.18.
    const std::vector<float> equal(4, 0.02f);
    const auto e =
        computeBarFeatures(equal, equal, equal, equal, equal, {9, 9, 9, 9}, 9, false, false);
    EXPECT_FLOAT_EQ(e[0].energy, 0.42f * relativeDbLevel(0.02f, 0.18f));
    EXPECT_FLOAT_EQ(e[0].motion, 0.24f * e[0].energy);
    EXPECT_FLOAT_EQ(e[0].density, 0.48f * e[0].energy + 0.34f * e[0].motion + 0.18f * e[0].lowBand);
    EXPECT_FLOAT_EQ(e[0].brightness, 0.26f * e[0].energy + 0.22f * e[0].motion);
}

} // namespace
} // namespace tambrelo
