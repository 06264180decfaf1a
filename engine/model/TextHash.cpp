/*
 * Turns section fields into stable text keys and hashes. Each key joins fields with '|' and writes
 * the energy the same way in every locale, then the UTF-8 bytes go through 32-bit FNV-1a, so equal
 * sections give equal results on every run and host.
 */
#include "engine/model/TextHash.h"

#include <clocale>
#include <cstdio>

namespace tambrelo
{

namespace
{
constexpr std::uint32_t fnvOffsetBasis = 2166136261u;
constexpr std::uint32_t fnvPrime = 16777619u;
} // namespace

std::uint32_t fnv1a32(const juce::String& text)
{
    auto hash = fnvOffsetBasis;
    // Reads bytes up to the terminating zero, so each non-ASCII character feeds several bytes into
    // the hash.
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        hash ^= static_cast<std::uint8_t>(*p);
        hash *= fnvPrime;
    }
    return hash;
}

juce::String energyKeyText(float energy)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.4f", static_cast<double>(energy));

    // printf follows the C locale, which a host may have set to a ',' decimal point.
    juce::String result(text);
    const juce::String localePoint(std::localeconv()->decimal_point);
    if (localePoint.isNotEmpty() && localePoint != ".")
        result = result.replace(localePoint, ".");
    return result;
}

int sectionVariantHash(const ArrangementSection& section)
{
    const auto key = section.label + "|" + juce::String(section.index) + "|" +
                     juce::String(section.startBar) + "|" + energyKeyText(section.energy);
    // The unsigned remainder is 0..3, the range variantLetterAt accepts.
    return static_cast<int>(fnv1a32(key) % 4u);
}

juce::String patternKeyText(const ArrangementSection& section, int bar, const juce::String& style,
                            const juce::String& purpose)
{
    const auto key = section.label + "|" + juce::String(section.index) + "|" +
                     juce::String(section.startBar) + "|" + juce::String(section.endBar) + "|" +
                     energyKeyText(section.energy) + "|" + juce::String(bar) + "|" + style + "|" +
                     purpose;
    // Widening to int64 keeps every 32-bit hash non-negative before it is written in hex.
    return juce::String::toHexString(static_cast<juce::int64>(fnv1a32(key)));
}

} // namespace tambrelo
