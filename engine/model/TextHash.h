#pragma once

#include "engine/model/EngineRecords.h"

#include <cstdint>

namespace tambrelo
{

// 32-bit FNV-1a over the UTF-8 bytes of the text.
std::uint32_t fnv1a32(const juce::String& text);

// An energy as the keys write it: fixed, four decimals, '.' whatever the locale ("0.3500").
juce::String energyKeyText(float energy);

// fnv1a32("label|index|startBar|energy") mod 4.
int sectionVariantHash(const ArrangementSection& section);

// Lower-case hex of fnv1a32("label|index|startBar|endBar|energy|bar|style|purpose"), unpadded.
juce::String patternKeyText(const ArrangementSection& section, int bar, const juce::String& style,
                            const juce::String& purpose);

} // namespace tambrelo
