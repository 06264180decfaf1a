#pragma once

#include <cstddef>
#include <vector>

namespace tambrelo
{

// Shape of the spectrogram: 72 log-spaced values per column, the last 240 columns kept
// (about 11 seconds at 44.1 kHz, one column per 2048 samples).
constexpr int spectrogramBins = 72;
constexpr int spectrogramHistoryColumns = 240;

// The editor's copy of the spectrogram history.
struct SpectrogramSnapshot
{
    // columns x bins values 0..1: column 0 (the oldest) bins 0..71, then column 1, and so on.
    // Within a column, bin 0 is the lowest frequency.
    std::vector<float> values;
    int columns = 0;
    int bins = spectrogramBins;

    float valueAt(int column, int bin) const
    {
        return values[static_cast<std::size_t>(column) * static_cast<std::size_t>(bins) +
                      static_cast<std::size_t>(bin)];
    }
};

} // namespace tambrelo
