#include "processor/spectrum/SpectrumAnalyser.h"

#include "engine/model/Numeric.h"

#include <algorithm>
#include <cmath>

namespace tambrelo
{

namespace
{

constexpr float lowestFrequencyHz = 20.0f;
constexpr float highestFrequencyHz = 16000.0f;
constexpr float highestFrequencyOfRate = 0.48f;
constexpr int firstUsableBin = 1;
constexpr int lastUsableBin = SpectrumAnalyser::frameLength / 2 - 1;
constexpr float twoPi = 6.2831855f;
// Magnitudes are scaled by 2^-11 x 80 and put on log10(x + 1): 230.4 or more reads as 1.
constexpr float magnitudeScale = 80.0f / static_cast<float>(SpectrumAnalyser::frameLength);

} // namespace

int spectrogramFftBin(int valueIndex, double sampleRate) noexcept
{
    const auto rate = static_cast<float>(std::max(sampleRate, 1.0));
    const float low = std::log(lowestFrequencyHz);
    const float high = std::log(std::min(rate * highestFrequencyOfRate, highestFrequencyHz));
    const float position = static_cast<float>(valueIndex) / static_cast<float>(spectrogramBins - 1);
    const float frequency = std::exp(position * (high - low) + low);
    const int bin =
        roundHalfAway(frequency * static_cast<float>(SpectrumAnalyser::frameLength) / rate);
    return std::clamp(bin, firstUsableBin, lastUsableBin);
}

float spectrogramValue(float magnitude) noexcept
{
    const float value = std::log10(magnitude * magnitudeScale + 1.0f);
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

SpectrumAnalyser::SpectrumAnalyser()
{
    // Hann window over the whole frame, computed once instead of once per column.
    const auto lastIndex = static_cast<float>(frameLength - 1);
    for (int k = 0; k < frameLength; ++k)
        hannWindow[static_cast<size_t>(k)] =
            0.5f - 0.5f * std::cos(static_cast<float>(k) / lastIndex * twoPi);
}

void SpectrumAnalyser::feed(const float* const* channels, int numChannels, int numSamples,
                            double sampleRate) noexcept
{
    if (pendingCount > 0)
        publishPending();

    if (numChannels <= 0 || numSamples <= 0)
        return;

    const auto channelCount = static_cast<float>(numChannels);
    int done = 0;
    while (done < numSamples)
    {
        const int count = std::min(numSamples - done, frameLength - fftFill);
        float* const target = fftInput.data() + fftFill;

        // Summed in channel order from 0, then divided: the mono value of each sample.
        std::fill(target, target + count, 0.0f);
        for (int c = 0; c < numChannels; ++c)
        {
            const float* const source = channels[c] + done;
            for (int i = 0; i < count; ++i)
                target[i] += source[i];
        }
        for (int i = 0; i < count; ++i)
            target[i] /= channelCount;

        fftFill += count;
        done += count;

        if (fftFill == frameLength)
        {
            computeColumn(sampleRate);
            fftFill = 0;
        }
    }
}

void SpectrumAnalyser::computeColumn(double sampleRate) noexcept
{
    for (size_t k = 0; k < static_cast<size_t>(frameLength); ++k)
        fftData[k] = hannWindow[k] * fftInput[k];
    std::fill(fftData.begin() + frameLength, fftData.end(), 0.0f);

    // Magnitudes of bins 0..2047 in place (negative frequencies included, upper half zeroed).
    fft.performFrequencyOnlyForwardTransform(fftData.data(), false);

    if (sampleRate != binTableRate)
        updateBinTable(sampleRate);

    Column column;
    for (size_t j = 0; j < column.size(); ++j)
        column[j] = spectrogramValue(fftData[static_cast<size_t>(binTable[j])]);
    queueColumn(column);
}

void SpectrumAnalyser::updateBinTable(double sampleRate) noexcept
{
    for (int j = 0; j < spectrogramBins; ++j)
        binTable[static_cast<size_t>(j)] = spectrogramFftBin(j, sampleRate);
    binTableRate = sampleRate;
}

void SpectrumAnalyser::queueColumn(const Column& column) noexcept
{
    if (pendingCount == pendingCapacity)
    {
        // Only the newest columns can still be seen: the oldest waiting one makes room.
        std::move(pending.begin() + 1, pending.end(), pending.begin());
        --pendingCount;
    }
    pending[static_cast<size_t>(pendingCount++)] = column;
    publishPending();
}

void SpectrumAnalyser::publishPending() noexcept
{
    const juce::ScopedTryLock lock(spectrumLock);
    if (!lock.isLocked())
        return;

    // A full history moves its newest columns to the front, dropping as many of the oldest as
    // columns arrive (one move however many waited).
    const int dropped = std::max(0, spectrumColumns + pendingCount - spectrogramHistoryColumns);
    if (dropped > 0)
    {
        std::move(spectrumHistory.begin() + dropped, spectrumHistory.begin() + spectrumColumns,
                  spectrumHistory.begin());
        spectrumColumns -= dropped;
    }
    std::copy(pending.begin(), pending.begin() + pendingCount,
              spectrumHistory.begin() + spectrumColumns);
    spectrumColumns += pendingCount;
    pendingCount = 0;
}

SpectrogramSnapshot SpectrumAnalyser::getSnapshot() const
{
    SpectrogramSnapshot snapshot;
    // Reserved before locking, so that the audio thread never finds the lock held for an
    // allocation.
    snapshot.values.reserve(static_cast<size_t>(spectrogramHistoryColumns * spectrogramBins));

    const juce::ScopedLock lock(spectrumLock);
    for (int c = 0; c < spectrumColumns; ++c)
    {
        const auto& column = spectrumHistory[static_cast<size_t>(c)];
        snapshot.values.insert(snapshot.values.end(), column.begin(), column.end());
    }
    snapshot.columns = spectrumColumns;
    snapshot.bins = spectrogramBins;
    return snapshot;
}

void SpectrumAnalyser::clearHistory() noexcept
{
    const juce::ScopedLock lock(spectrumLock);
    for (auto& column : spectrumHistory)
        column.fill(0.0f);
    spectrumColumns = 0;
}

void SpectrumAnalyser::clearInput() noexcept
{
    fftInput.fill(0.0f);
    fftData.fill(0.0f);
    fftFill = 0;
    pendingCount = 0;
}

} // namespace tambrelo
