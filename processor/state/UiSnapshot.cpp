/*
 * Turns the processor's raw stored values into what the editor's snapshot shows: a meter level
 * that drops to 0 when audio stops, a tempo and metre caption, and a check that a file is worth
 * offering.
 */
#include "processor/state/UiSnapshot.h"

#include "engine/model/HostMusicalBounds.h"

#include <cmath>

namespace tambrelo
{

float shownInputLevel(float storedLevel, juce::uint32 nowMs, juce::uint32 lastCallbackMs) noexcept
{
    // The unsigned subtraction wraps: with now at 100 just after the counter wrapped and last at
    // 4294967200, the difference is 196, under 250, so the level is kept.
    return (juce::uint32)(nowMs - lastCallbackMs) < meterHoldMs ? storedLevel : 0.0f;
}

juce::String hostContextText(double storedBpm, int storedNumerator, int storedDenominator,
                             const PlayHeadReading& reading)
{
    bool hasTempo = isUsableHostTempo(storedBpm);
    double tempo = storedBpm;
    bool hasMetre = isUsableHostMetre(storedNumerator, storedDenominator);
    int numerator = storedNumerator;
    int denominator = storedDenominator;

    // Play-head values override the stored ones without the usability checks, and the show tests
    // below still bound them.
    if (reading.valid)
    {
        if (reading.hasBpm)
        {
            tempo = reading.bpm;
            hasTempo = true;
        }
        if (reading.hasTimeSignature)
        {
            numerator = reading.numerator;
            denominator = reading.denominator;
            hasMetre = true;
        }
    }

    // A host may report any double; one beyond the tempi hosts really send is not shown.
    const bool showTempo = hasTempo && std::isfinite(tempo) && std::abs(tempo) <= maxHostBpm;
    // The tempo is rounded to the nearest whole number, so 127.6 shows as "128 BPM".
    const juce::String tempoText =
        showTempo ? juce::String((juce::int64)std::llround(tempo)) + " BPM" : "-- BPM";
    // Likewise a metre a MIDI file could not hold.
    const bool showMetre =
        hasMetre && numerator <= maxMetreNumerator && denominator <= maxMetreDenominator;
    const juce::String metreText =
        showMetre ? juce::String(numerator) + "/" + juce::String(denominator) : "--/--";
    return tempoText + " - " + metreText;
}

bool isNonEmptyFile(const juce::File& file)
{
    return file != juce::File() && file.existsAsFile() && file.getSize() > 0;
}

} // namespace tambrelo
