/*
 * Tests the 32-bit FNV-1a hash and the key texts built from section fields, from which a variant
 * index and a pattern key are derived. Fields are joined with "|", and energy is written with four
 * decimals in a fixed format that must not follow the C locale.
 */
#include "engine/model/TextHash.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace tambrelo
{
namespace
{

TEST(TextHash, Fnv1aKnownValues)
{
    EXPECT_EQ(fnv1a32(""), 2166136261u);
    EXPECT_EQ(fnv1a32("a"), 0xe40c292cu);
    EXPECT_EQ(fnv1a32("foobar"), 0xbf9cf968u);
    // UTF-8 bytes, not UTF-16 code units.
    EXPECT_EQ(fnv1a32(juce::String::fromUTF8("\xc3\xa9")),
              ((2166136261u ^ 0xc3u) * 16777619u ^ 0xa9u) * 16777619u);
}

TEST(TextHash, EnergyKeyTextHasFourDecimals)
{
    EXPECT_EQ(energyKeyText(0.35f), "0.3500");
    EXPECT_EQ(energyKeyText(1.0f), "1.0000");
    EXPECT_EQ(energyKeyText(0.0f), "0.0000");
    // 0.12345f rounds to four decimals as 0.1235.
    EXPECT_EQ(energyKeyText(0.12345f), "0.1235");
}

TEST(TextHash, EnergyKeyTextIgnoresLocale)
{
    // The numeric locale is saved so it can be restored at the end, keeping later tests off German
    // settings.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
#ifdef TAMBRELO_TEST_LOCALES
    // The build made the locale in a folder of its own: it must be there.
    const char* previousPath = std::getenv("LOCPATH");
    const std::optional<std::string> savedPath =
        previousPath != nullptr ? std::optional<std::string>(previousPath) : std::nullopt;
    // LOCPATH points setlocale at the build's locale folder for this one call and is then put back
    // as it was.
    setenv("LOCPATH", TAMBRELO_TEST_LOCALES, 1);
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (savedPath)
        setenv("LOCPATH", savedPath->c_str(), 1);
    else
        unsetenv("LOCPATH");
    ASSERT_TRUE(german) << "no de_DE.UTF-8 in " << TAMBRELO_TEST_LOCALES;
#else
    // Windows names its locales its own way.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "German_Germany.1252") == nullptr)
        GTEST_SKIP() << "no German locale on this machine";
#endif
    // This confirms the German comma is active, so a point in the output shows energyKeyText
    // ignores the locale.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(energyKeyText(0.5f), "0.5000");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TextHash, VariantHashUsesExactKeyText)
{
    const ArrangementSection verse{"verse", 8, 16, 0.5f, 1};
    // The key joins the name, the section's last field, its start bar and the energy text; taking
    // the hash modulo 4 keeps the variant in 0 to 3.
    EXPECT_EQ(sectionVariantHash(verse), static_cast<int>(fnv1a32("verse|1|8|0.5000") % 4u));

    const ArrangementSection negative{"drop", -4, 4, 0.35f, 2};
    EXPECT_EQ(sectionVariantHash(negative), static_cast<int>(fnv1a32("drop|2|-4|0.3500") % 4u));
}

TEST(TextHash, PatternKeyIsUnpaddedLowerHex)
{
    const ArrangementSection verse{"verse", 8, 16, 0.5f, 1};
    // The pattern key adds the end bar, the bar number and two texts; an empty last text still
    // leaves its separator.
    const auto expected = fnv1a32("verse|1|8|16|0.5000|9|edm|humanize");
    EXPECT_EQ(patternKeyText(verse, 9, "edm", "humanize"),
              juce::String::toHexString(static_cast<juce::int64>(expected)));
    EXPECT_EQ(
        patternKeyText(verse, 9, "edm", ""),
        juce::String::toHexString(static_cast<juce::int64>(fnv1a32("verse|1|8|16|0.5000|9|edm|"))));

    // Search a few bars for a hash with a leading zero nibble: it must not be padded.
    for (int bar = 0; bar < 4096; ++bar)
    {
        const auto text = patternKeyText(verse, bar, "edm", "");
        EXPECT_EQ(text, text.toLowerCase());
        if (fnv1a32("verse|1|8|16|0.5000|" + juce::String(bar) + "|edm|") < 0x10000000u)
        {
            EXPECT_LT(text.length(), 8);
            return;
        }
    }
    FAIL() << "no hash below 0x10000000 found";
}

} // namespace
} // namespace tambrelo
