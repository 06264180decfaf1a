#pragma once

namespace tambrelo
{

// The fastest tempo a host really sends: hosts' tempo controls end at 999 BPM or below. Above
// it a reported tempo is damage (1e12 BPM would make billions of bars, 1e7 bars of no samples),
// and it counts as missing, as does one that is not a number above 0.
constexpr double maxHostBpm = 999.0;

// False for NaN and infinities too.
constexpr bool isUsableHostTempo(double bpm) noexcept
{
    return bpm > 0.0 && bpm <= maxHostBpm;
}

} // namespace tambrelo
