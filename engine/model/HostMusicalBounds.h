#pragma once

// What a host may report as its tempo and metre; beyond these a reading is damage, not music.

#include "engine/model/EngineRecords.h"

namespace tambrelo
{

// What the engine takes where the host reported no usable tempo or metre part.
constexpr double defaultHostBpm = 128.0;
constexpr int defaultMetrePart = 4;

// The fastest tempo a host really sends: hosts' tempo controls end at 999 BPM or below. Above
// it a reported tempo is damage (1e12 BPM would make billions of bars, 1e7 bars of no samples),
// and it counts as missing, as does one that is not a number above 0.
constexpr double maxHostBpm = 999.0;

// The slowest tempo a MIDI file's tempo event can hold: its 24-bit field of microseconds per
// quarter note ends at 16,777,215, which is 3.5762788 BPM. A slower tempo would be arranged at
// a pace the file cannot tell, so it counts as missing too.
constexpr int maxTempoMicrosecondsPerQuarter = 0xFFFFFF;
constexpr double minHostBpm = 60000000.0 / maxTempoMicrosecondsPerQuarter;

// False for NaN and infinities too.
constexpr bool isUsableHostTempo(double bpm) noexcept
{
    return bpm >= minHostBpm && bpm <= maxHostBpm;
}

// The metres a MIDI file's time-signature event can hold: the numerator is one byte, the
// denominator a power of two (the event stores its exponent), and no real metre has a beat
// shorter than a 256th. A part of a reported metre beyond them is damage (1/1e9 would make bars
// shorter than a sample, and billions of them; 7/5 bars the file would call 7/8) and counts as
// missing on its own, as does one below 1.
constexpr int maxMetreNumerator = 255;
constexpr int maxMetreDenominator = 256;

constexpr bool isUsableMetreNumerator(int numerator) noexcept
{
    return numerator >= 1 && numerator <= maxMetreNumerator;
}

constexpr bool isUsableMetreDenominator(int denominator) noexcept
{
    return denominator >= 1 && denominator <= maxMetreDenominator &&
           (denominator & (denominator - 1)) == 0;
}

// The longest capture the processor records.
constexpr double maxCaptureSeconds = 300.0;

// The most bars a capture holds: every bar that starts within the longest capture at the
// shortest bar a host may report (1/256 at maxHostBpm), 319,680, and one for a capture a hair
// longer. The analysis measures no more, and an arrangement covers every bar it measures.
constexpr int maxCaptureBars =
    static_cast<int>(maxCaptureSeconds * maxHostBpm * maxMetreDenominator / (60.0 * 4.0)) + 1;

// Both parts usable: what the processor keeps as the host's metre.
constexpr bool isUsableHostMetre(int numerator, int denominator) noexcept
{
    return isUsableMetreNumerator(numerator) && isUsableMetreDenominator(denominator);
}

// The tempo and metre the engine works with: the host's where it reported them (a tempo of
// minHostBpm to maxHostBpm, a numerator of 1 to maxMetreNumerator, a denominator a power of two
// from 1 to maxMetreDenominator), else defaultHostBpm and defaultMetrePart for each part of the
// metre on its own. The flags are kept as reported.
inline HostMusicalContext normaliseMusicalContext(const HostMusicalContext& context)
{
    HostMusicalContext normal = context;
    const bool metre = context.hasTimeSignature;
    normal.bpm = context.hasBpm && isUsableHostTempo(context.bpm) ? context.bpm : defaultHostBpm;
    normal.numerator =
        metre && isUsableMetreNumerator(context.numerator) ? context.numerator : defaultMetrePart;
    normal.denominator = metre && isUsableMetreDenominator(context.denominator)
                             ? context.denominator
                             : defaultMetrePart;
    return normal;
}

} // namespace tambrelo
