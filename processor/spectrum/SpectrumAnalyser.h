#pragma once

#include "processor/spectrum/SpectrogramSnapshot.h"

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

namespace tambrelo
{

// FFT bin (1..1023) that spectrogram value j (0..71) reads at the given sample rate: the values
// are spaced logarithmically from 20 Hz to min(0.48 x rate, 16 kHz).
int spectrogramFftBin(int valueIndex, double sampleRate) noexcept;

// The 0..1 value shown for an FFT magnitude: log10(magnitude x 2^-11 x 80 + 1), so that 230.4 or
// more reads as 1; NaN (from a host's broken samples) reads as 0.
float spectrogramValue(float magnitude) noexcept;

// Turns the captured audio into spectrogram columns: every 2048 samples of the mono mix become
// one column of 72 values 0..1, and the last 240 columns are kept for the editor.
//
// Threads: `feed` runs on the audio thread and owns the sample input; `getSnapshot` runs on the
// message thread. They meet only at `spectrumLock`, which the audio thread tries once per column
// and never waits for: a column that finds the lock taken waits in a queue of its own and is
// handed over at the next attempt. `clearInput` must not run during `feed` (the processor's
// capture lock keeps them apart); `clearHistory` may run at any time.
class SpectrumAnalyser
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int frameLength = 1 << fftOrder; // 2048 samples per column

    SpectrumAnalyser();

    // Audio thread; no allocation, no waiting. Adds the mean of the channels, sample by sample,
    // to the frame being gathered, which carries over from block to block.
    void feed(const float* const* channels, int numChannels, int numSamples,
              double sampleRate) noexcept;

    // Message thread: a copy of the valid columns, oldest first (waits for the lock).
    SpectrogramSnapshot getSnapshot() const;

    // Empties the history (under the lock).
    void clearHistory() noexcept;
    // Drops the samples gathered so far and any column not yet handed to the history.
    void clearInput() noexcept;

private:
    using Column = std::array<float, spectrogramBins>;
    // As many as the history holds: a longer wait could only hand over columns that the
    // history would drop again, so nothing visible is ever lost.
    static constexpr int pendingCapacity = spectrogramHistoryColumns;

    void computeColumn(double sampleRate) noexcept;
    void queueColumn(const Column& column) noexcept;
    void publishPending() noexcept;
    void updateBinTable(double sampleRate) noexcept;

    // Audio-thread side.
    juce::dsp::FFT fft{fftOrder};
    std::array<float, frameLength> hannWindow{};
    std::array<float, frameLength> fftInput{};
    std::array<float, 2 * frameLength> fftData{};
    int fftFill = 0;
    double binTableRate = 0.0;
    std::array<int, spectrogramBins> binTable{};
    // Columns finished while the editor was copying, oldest first; handed over at the next attempt.
    std::array<Column, pendingCapacity> pending{};
    int pendingCount = 0;

    // Shared side: the valid columns in time order, oldest first.
    mutable juce::CriticalSection spectrumLock;
    std::array<Column, spectrogramHistoryColumns> spectrumHistory{};
    int spectrumColumns = 0;
};

} // namespace tambrelo
