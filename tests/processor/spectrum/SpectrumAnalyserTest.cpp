/*
 * Checks SpectrumAnalyser, which averages the incoming channels, cuts the result into frames of
 * frameLength samples, turns each frame into one column of 72 values and keeps the newest 240
 * columns for the editor to copy. The free functions spectrogramFftBin and spectrogramValue are
 * tested first: they decide which FFT bin each value reads and how a magnitude becomes a value
 * from 0 to 1. The analyser tests then feed made-up signals through feed and read getSnapshot,
 * whose values are laid out column after column.
 */
#include "processor/spectrum/SpectrumAnalyser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace tambrelo
{
namespace
{

// The arithmetic in these tests takes frame as 2048: 1000 + 1048 samples fill one frame, and a 1
// kHz tone at 44100 falls on bin 1000 × 2048 / 44100 ≈ 46.4.
constexpr int frame = SpectrumAnalyser::frameLength;

// Each sample is amplitude × sin(2π f i / rate), starting at phase zero, so the same arguments
// always give the same samples.
std::vector<float> sine(double frequency, double sampleRate, float amplitude, int length)
{
    std::vector<float> samples(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        samples[static_cast<size_t>(i)] =
            amplitude * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi *
                                                    frequency * i / sampleRate));
    return samples;
}

// Feeds a single channel. The block length is the vector's size, which may be zero.
void feedMono(SpectrumAnalyser& analyser, const std::vector<float>& samples, double sampleRate)
{
    const float* channels[] = {samples.data()};
    analyser.feed(channels, 1, static_cast<int>(samples.size()), sampleRate);
}

// Columns sit one after another, bins values each. HistoryKeepsTheNewest240Columns shows that
// column 0 is the oldest.
std::vector<float> column(const SpectrogramSnapshot& snapshot, int index)
{
    const auto begin = snapshot.values.begin() + index * snapshot.bins;
    return {begin, begin + snapshot.bins};
}

TEST(SpectrogramFftBin, SpansTwentyHertzToTheTopFrequency)
{
    // Value 0 reads bin 1 (about 21.5 Hz at 44100). 16 kHz at 44100 is 16000 × 2048 / 44100 ≈
    // 743.0. At 22050 the top is capped at 0.48 × rate, and 10584 × 2048 / 22050 ≈ 983.1 gives
    // 983. At 192000, 16000 × 2048 / 192000 ≈ 170.7 rounds to 171.
    EXPECT_EQ(spectrogramFftBin(0, 44100.0), 1);
    EXPECT_EQ(spectrogramFftBin(71, 44100.0), 743);  // 16 kHz
    EXPECT_EQ(spectrogramFftBin(71, 22050.0), 983);  // 0.48 x rate = 10584 Hz
    EXPECT_EQ(spectrogramFftBin(71, 192000.0), 171); // 16 kHz at a high rate
    // GE rather than GT: neighbouring values may read the same FFT bin, but the bins never go back
    // down.
    for (int j = 1; j < spectrogramBins; ++j)
        EXPECT_GE(spectrogramFftBin(j, 48000.0), spectrogramFftBin(j - 1, 48000.0));
}

TEST(SpectrogramValue, PutsScaledMagnitudesOnALogScaleClampedToUnit)
{
    struct Case
    {
        float magnitude;
        float value;
    };
    // The scale is 80 / 2048 followed by log10(x + 1). 102.4 scales to 4, giving log10(5). 230.4
    // scales to 9, giving exactly 1. Anything larger, including infinity, clamps to 1, and NaN
    // yields 0.
    for (const Case c : {Case{0.0f, 0.0f}, Case{102.4f, std::log10(5.0f)}, Case{230.4f, 1.0f},
                         Case{5000.0f, 1.0f}, Case{std::numeric_limits<float>::infinity(), 1.0f},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
        EXPECT_FLOAT_EQ(spectrogramValue(c.magnitude), c.value) << c.magnitude;
}

TEST(SpectrumAnalyser, SilenceGivesColumnsOfZeros)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    feedMono(*analyser, std::vector<float>(2 * frame, 0.0f), 44100.0);

    const auto snapshot = analyser->getSnapshot();
    ASSERT_EQ(snapshot.columns, 2);
    EXPECT_EQ(snapshot.bins, 72);
    ASSERT_EQ(snapshot.values.size(), 2u * 72u);
    for (float value : snapshot.values)
        EXPECT_EQ(value, 0.0f);
}

TEST(SpectrumAnalyser, FullScaleSineFillsItsBandOnly)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    // A unit sine peaks at 512 after the Hann window, and 512 × 80 / 2048 = 20 gives log10(21) >
    // 1. The bin under the tone therefore clamps to exactly 1. Values between 1 and 8 bins away
    // are not checked.
    feedMono(*analyser, sine(1000.0, 44100.0, 1.0f, frame), 44100.0);

    const auto values = column(analyser->getSnapshot(), 0);
    for (int j = 0; j < spectrogramBins; ++j)
    {
        const int distance = std::abs(spectrogramFftBin(j, 44100.0) - 46); // 1 kHz is bin 46.4
        if (distance == 0)
        {
            EXPECT_EQ(values[static_cast<size_t>(j)], 1.0f) << "value " << j;
        }
        else if (distance > 8)
        {
            EXPECT_LT(values[static_cast<size_t>(j)], 0.01f) << "value " << j;
        }
    }
}

TEST(SpectrumAnalyser, QuietSinePeaksAtTheValueThatReadsItsBin)
{
    struct Case
    {
        int valueIndex;
        double sampleRate;
    };
    for (const Case c : {Case{10, 44100.0}, Case{30, 48000.0}, Case{50, 44100.0}, Case{65, 96000.0},
                         Case{71, 22050.0}})
    {
        // A tone centred on the FFT bin that this value reads.
        const int bin = spectrogramFftBin(c.valueIndex, c.sampleRate);
        // bin × rate / frame puts the tone exactly on that FFT bin, so it does not leak between
        // two bins.
        const double frequency = bin * c.sampleRate / frame;
        auto analyser = std::make_unique<SpectrumAnalyser>();
        feedMono(*analyser, sine(frequency, c.sampleRate, 0.01f, frame), c.sampleRate);
        const auto values = column(analyser->getSnapshot(), 0);

        // The strict > keeps the first of any equal maxima. For that reason the check compares FFT
        // bins rather than indices, since neighbouring values may read the same bin.
        int loudest = 0;
        for (int j = 1; j < spectrogramBins; ++j)
            if (values[static_cast<size_t>(j)] > values[static_cast<size_t>(loudest)])
                loudest = j;

        EXPECT_EQ(spectrogramFftBin(loudest, c.sampleRate), bin)
            << frequency << " Hz at " << c.sampleRate;
        // 0.01 x 512 (the Hann peak of a unit sine) x 80 / 2048, on log10(x + 1).
        EXPECT_NEAR(values[static_cast<size_t>(loudest)], std::log10(1.2f), 0.002f);
    }
}

TEST(SpectrumAnalyser, ValuesStayWithinUnitRange)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    // The fixed seed makes the noise the same on every run. Samples span −2 to 2, so unclamped
    // magnitudes would pass 1.
    juce::Random random(7);
    std::vector<float> noise(4 * frame);
    for (auto& sample : noise)
        sample = random.nextFloat() * 4.0f - 2.0f; // louder than full scale
    feedMono(*analyser, noise, 44100.0);

    const auto snapshot = analyser->getSnapshot();
    ASSERT_EQ(snapshot.columns, 4);
    for (float value : snapshot.values)
    {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
}

TEST(SpectrumAnalyser, ChannelsAreAveragedBeforeTheTransform)
{
    // The right channel is the left one negated, so their average is zero in every sample. Only
    // averaging before the transform gives exact zeros; transforming each channel and combining
    // magnitudes would not cancel.
    auto analyser = std::make_unique<SpectrumAnalyser>();
    const auto left = sine(1000.0, 44100.0, 0.5f, frame);
    std::vector<float> right(left.size());
    for (size_t i = 0; i < left.size(); ++i)
        right[i] = -left[i];
    const float* channels[] = {left.data(), right.data()};
    analyser->feed(channels, 2, frame, 44100.0);

    for (float value : analyser->getSnapshot().values)
        EXPECT_EQ(value, 0.0f);
}

TEST(SpectrumAnalyser, FramesCarryOverBetweenBlocks)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    const auto tone = sine(1000.0, 44100.0, 0.5f, 3 * frame);

    // 1000 samples leave a partial frame and no column. The next 1048 complete the first frame,
    // and the remaining 4096 in one call make two more.
    feedMono(*analyser, {tone.begin(), tone.begin() + 1000}, 44100.0);
    EXPECT_EQ(analyser->getSnapshot().columns, 0);
    feedMono(*analyser, {tone.begin() + 1000, tone.begin() + frame}, 44100.0);
    EXPECT_EQ(analyser->getSnapshot().columns, 1);
    feedMono(*analyser, {tone.begin() + frame, tone.end()}, 44100.0); // one block, two columns
    EXPECT_EQ(analyser->getSnapshot().columns, 3);

    // The column made of two blocks equals the one made in a single block.
    auto whole = std::make_unique<SpectrumAnalyser>();
    feedMono(*whole, {tone.begin(), tone.begin() + frame}, 44100.0);
    // The column split across two calls must equal the one-call column exactly, so no sample is
    // lost or reordered at the join.
    EXPECT_EQ(column(analyser->getSnapshot(), 0), column(whole->getSnapshot(), 0));
}

TEST(SpectrumAnalyser, HistoryKeepsTheNewest240Columns)
{
    // Each frame is a different DC level, so every column differs from the others.
    const auto level = [](int index) { return 0.002f * static_cast<float>(index + 1); };
    auto analyser = std::make_unique<SpectrumAnalyser>();
    auto reference = std::make_unique<SpectrumAnalyser>();
    // 241 frames go to the analyser, and the reference gets all but the first. The two match only
    // if exactly the oldest column was dropped.
    for (int index = 0; index < 241; ++index)
    {
        const std::vector<float> samples(frame, level(index));
        feedMono(*analyser, samples, 44100.0);
        if (index > 0)
            feedMono(*reference, samples, 44100.0);
    }

    const auto snapshot = analyser->getSnapshot();
    EXPECT_EQ(snapshot.columns, 240);
    ASSERT_EQ(snapshot.values.size(), 240u * 72u);
    EXPECT_EQ(snapshot.values, reference->getSnapshot().values);
    // The oldest column holds the lowest level, so position 0 is the oldest and 239 the newest.
    EXPECT_LT(snapshot.valueAt(0, 0), snapshot.valueAt(239, 0));

    // Wrapping many more times keeps the order.
    for (int index = 241; index < 241 + 500; ++index)
        feedMono(*analyser, std::vector<float>(frame, level(index % 7)), 44100.0);
    // After 500 more frames cycling through 7 levels, columns seven apart must be equal. This
    // shows the order survives many wraps of the ring.
    const auto later = analyser->getSnapshot();
    EXPECT_EQ(later.columns, 240);
    EXPECT_EQ(column(later, 239), column(later, 239 - 7));
}

TEST(SpectrumAnalyser, ClearingStartsAnEmptySpectrogram)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    const auto tone = sine(1000.0, 44100.0, 0.5f, 2 * frame);
    // frame + 1000 samples leave one column plus 1000 pending samples.
    feedMono(*analyser, {tone.begin(), tone.begin() + frame + 1000}, 44100.0);
    ASSERT_EQ(analyser->getSnapshot().columns, 1);

    // Both calls are needed: clearHistory drops the columns and clearInput drops the pending
    // partial frame.
    analyser->clearHistory();
    analyser->clearInput();
    const auto empty = analyser->getSnapshot();
    EXPECT_EQ(empty.columns, 0);
    EXPECT_EQ(empty.bins, 72);
    EXPECT_TRUE(empty.values.empty());

    // The 1000 samples gathered before the reset are gone: 1048 more make no column.
    feedMono(*analyser, std::vector<float>(frame - 1000, 0.0f), 44100.0);
    // Had the 1000 pending samples survived, these 1048 would complete a frame and add a column.
    EXPECT_EQ(analyser->getSnapshot().columns, 0);
}

TEST(SpectrumAnalyser, NoColumnIsLostWhileTheEditorCopies)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    std::atomic<bool> running{true};
    // The editor thread copies snapshots while this thread feeds. Every copy must be whole, with
    // exactly columns × 72 values.
    std::thread editor(
        [&]
        {
            while (running.load())
            {
                const auto snapshot = analyser->getSnapshot();
                ASSERT_EQ(snapshot.values.size(), static_cast<size_t>(snapshot.columns * 72));
            }
        });

    // 200 × 2048 / 512 = 800 blocks of 512 samples, exactly 200 frames.
    const std::vector<float> block(512, 0.25f);
    for (int b = 0; b < 200 * frame / 512; ++b)
        feedMono(*analyser, block, 48000.0);
    running = false;
    editor.join();

    feedMono(*analyser, {}, 48000.0); // hands over a column that met a busy lock
    // The total must be exactly 200, so no column was dropped while the editor thread held the
    // lock.
    EXPECT_EQ(analyser->getSnapshot().columns, 200);
}

} // namespace
} // namespace tambrelo
