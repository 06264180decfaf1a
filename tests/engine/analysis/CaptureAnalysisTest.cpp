/*
 * Drives the local capture analysis end to end. Each test writes a WAV or AIFF file into a
 * temporary folder and runs analyseCaptureLocally, or analyseCaptureReader on a reader from
 * createCheckedAudioReader. It then checks status text, bar count, duration, sections and per-bar
 * features. Unreadable, too short and near-silent captures must take a fallback built on
 * makeDurationStructure. Damaged headers, shrinking files and odd sample formats must be read as
 * the audio they hold or rejected with the reader-failed status. secondsPerBar is tested on its
 * own.
 */
#include "engine/analysis/CaptureAnalysis.h"

#include "engine/analysis/CheckedAudioReader.h"
#include "engine/analysis/SectionLabelling.h"
#include "tests/engine/analysis/AiffBytes.h"
#include "tests/engine/analysis/AnalysisFixtures.h"
#include "tests/engine/analysis/WavBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>
#include <string>
#include <utility>

#if !JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace tambrelo
{
namespace
{

// This is the default bar length: 240 / 128 = 1.875 s, which is 15000 samples at this rate. That
// is the unit behind the 10 × 15000 and 6 × 15000 buffers below.
constexpr double testRate = 8000.0;
constexpr double barAt128 = 1.875;

// Builds 24 bar amplitudes with bars 6 to 17 loud and the six bars on either side quiet.
std::vector<float> quietLoudQuiet(float quiet, float loud)
{
    std::vector<float> amplitudes(24, quiet);
    for (int bar = 6; bar < 18; ++bar)
        amplitudes[static_cast<size_t>(bar)] = loud;
    return amplitudes;
}

// Every feature of every bar must be finite and within 0..1, whatever the input.
void expectFeaturesInRange(const LocalAnalysisResult& result)
{
    for (const auto& f : result.barFeatures)
        for (float v : {f.energy, f.motion, f.lowBand, f.density, f.brightness, f.confidence})
        {
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
}

// Two analyses count as equal here when status, section summary and per-bar energy, motion,
// lowBand and brightness match; density and confidence are not compared.
void expectSameAnalysis(const LocalAnalysisResult& a, const LocalAnalysisResult& b)
{
    EXPECT_EQ(a.statusText, b.statusText);
    EXPECT_EQ(test::sectionSummary(a.sections), test::sectionSummary(b.sections));
    ASSERT_EQ(a.barFeatures.size(), b.barFeatures.size());
    for (size_t i = 0; i < a.barFeatures.size(); ++i)
    {
        EXPECT_FLOAT_EQ(a.barFeatures[i].energy, b.barFeatures[i].energy) << i;
        EXPECT_FLOAT_EQ(a.barFeatures[i].motion, b.barFeatures[i].motion) << i;
        EXPECT_FLOAT_EQ(a.barFeatures[i].lowBand, b.barFeatures[i].lowBand) << i;
        EXPECT_FLOAT_EQ(a.barFeatures[i].brightness, b.barFeatures[i].brightness) << i;
    }
}

// Bar length is 60 / bpm × numerator × 4 / denominator; for example, 120 BPM in 6/8 gives 0.5 × 6
// × 4 / 8 = 1.5 s. The 1.875 s default applies with the flags unset, or with a tempo that is not
// finite, not above zero, or 1000 BPM or more. A numerator of 0 or above 255 counts as 4, and so
// does a denominator that is negative or above 256.
TEST(CaptureAnalysis, SecondsPerBar)
{
    struct Case
    {
        HostMusicalContext context;
        double expected;
    };
    const Case cases[] = {
        {{false, 0.0, false, 0, 0}, 1.875},
        {{true, 0.0, true, 4, 4}, 1.875},
        {{true, -90.0, true, 4, 4}, 1.875},
        {{false, 90.0, false, 3, 4}, 1.875},
        {{true, 120.0, true, 4, 4}, 2.0},
        {{true, 120.0, true, 3, 4}, 1.5},
        {{true, 120.0, true, 6, 8}, 1.5},
        {{true, 120.0, true, 0, 0}, 2.0},
        {{true, 120.0, true, 0, 8}, 1.0},
        {{true, 120.0, true, 7, -2}, 3.5},
        {{true, 174.0, true, 4, 4}, 240.0 / 174.0},
        {{true, std::numeric_limits<double>::infinity(), true, 4, 4}, 1.875},
        {{true, std::numeric_limits<double>::quiet_NaN(), true, 4, 4}, 1.875},
        {{true, 999.0, true, 4, 4}, 240.0 / 999.0},
        {{true, 1000.0, true, 4, 4}, 1.875},
        {{true, 1.0e12, true, 4, 4}, 1.875},
        {{true, 120.0, true, 255, 256}, 0.5 * 255 * 4.0 / 256},
        {{true, 120.0, true, 256, 4}, 2.0},
        {{true, 120.0, true, 3, 257}, 1.5},
        {{true, 120.0, true, 1, 1000000000}, 0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(secondsPerBar(c.context), c.expected)
            << c.context.bpm << " " << c.context.numerator << "/" << c.context.denominator;
}

// A RIFF/WAVE header with a PCM fmt chunk and a data chunk that declares dataBytes.
juce::MemoryBlock wavHeader(int channels, int sampleRate, int dataBytes)
{
    // Builds a 44-byte header for 16-bit samples: the block align is 2 bytes per channel, and the
    // byte rate is rate × block align.
    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes of WAVE, 24 of fmt chunk, 8 of
    // data header and then the data, so 36 + dataBytes.
    out.writeInt(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    out.writeInt(16);
    // Format tag 1 is integer PCM in the WAV standard.
    out.writeShort(1);
    out.writeShort(static_cast<short>(channels));
    out.writeInt(sampleRate);
    out.writeInt(sampleRate * channels * 2);
    out.writeShort(static_cast<short>(channels * 2));
    out.writeShort(16);
    out.write("data", 4);
    out.writeInt(dataBytes);
    return out.getMemoryBlock();
}

TEST(CaptureAnalysis, UnreadableCapturesFallBackToTwentyFourBars)
{
    test::TempFolder temp;
    const auto missing = temp.file("missing.wav");
    temp.file("empty.wav").create();
    temp.file("text.wav").replaceWithText("This is not audio at all, just some words.");
    temp.file("noise.bin").replaceWithText("RIFF....WAVEfmt ");

    juce::MemoryBlock valid;
    ASSERT_TRUE(
        test::writeMonoWav(temp.file("valid.wav"), testRate, std::vector<float>(4000, 0.5f)));
    temp.file("valid.wav").loadFileAsData(valid);
    // The first 20 bytes end just after the fmt chunk's size field, so the cut file has no format
    // fields at all.
    temp.file("header-cut.wav").replaceWithData(valid.getData(), 20);

    // These are a well-formed header with zero data bytes, and a header with a sample rate of 0
    // followed by the 2000 bytes it declares.
    auto noSamples = wavHeader(1, 8000, 0);
    temp.file("no-samples.wav").replaceWithData(noSamples.getData(), noSamples.getSize());
    auto noRate = wavHeader(1, 0, 2000);
    noRate.append(std::vector<char>(2000, 1).data(), 2000);
    temp.file("no-rate.wav").replaceWithData(noRate.getData(), noRate.getSize());

    const juce::String missingText = "Local analysis fallback: WAV file missing.";
    const juce::String readerText = "Local analysis fallback: WAV reader failed.";
    // An empty File, a path that does not exist and a directory all count as missing. Anything
    // that exists but cannot be read as audio gives the reader-failed status instead.
    const std::pair<juce::File, juce::String> cases[] = {
        {juce::File(), missingText},
        {missing, missingText},
        {temp.path(), missingText},
        {temp.file("empty.wav"), readerText},
        {temp.file("text.wav"), readerText},
        {temp.file("noise.bin"), readerText},
        {temp.file("header-cut.wav"), readerText},
        {temp.file("no-samples.wav"), readerText},
        {temp.file("no-rate.wav"), readerText},
    };
    // Whatever the cause, the fallback has 24 bars, no duration, no features and no warning, and
    // it uses the duration structure for 24 bars.
    const auto expectedSections = test::sectionSummary(makeDurationStructure(24));
    for (const auto& [file, status] : cases)
    {
        const auto result = analyseCaptureLocally(file, {}, {});
        SCOPED_TRACE(file.getFileName().toStdString());
        EXPECT_EQ(result.statusText, status);
        EXPECT_EQ(result.bars, 24);
        EXPECT_EQ(result.durationSeconds, 0.0);
        EXPECT_TRUE(result.barFeatures.empty());
        EXPECT_TRUE(result.usedFallback);
        EXPECT_FALSE(result.hasWarning);
        EXPECT_TRUE(result.warningText.isEmpty());
        EXPECT_EQ(test::sectionSummary(result.sections), expectedSections);
    }
}

TEST(CaptureAnalysis, TooShortBoundaryAt128Bpm)
{
    test::TempFolder temp;
    const auto file = temp.file("capture.wav");
    const std::vector<float> amplitudes{0.1f, 0.4f, 0.8f, 0.3f, 0.2f};

    // Nine seconds make five bars, but not five whole ones.
    ASSERT_TRUE(test::writeMonoWav(
        file, testRate,
        test::barShapedSine(testRate, barAt128, amplitudes, 200.0, 9.0 / barAt128)));
    auto result = analyseCaptureLocally(file, {}, {});
    EXPECT_EQ(result.statusText, "Local analysis fallback: capture too short for section "
                                 "detection, using duration-based structure.");
    // 4.8 bars are counted as 5, yet they are too few whole bars for section detection, and no
    // features are computed on this path.
    EXPECT_EQ(result.bars, 5);
    EXPECT_DOUBLE_EQ(result.durationSeconds, 9.0);
    EXPECT_TRUE(result.usedFallback);
    EXPECT_FALSE(result.hasWarning);
    EXPECT_TRUE(result.barFeatures.empty());
    EXPECT_EQ(test::sectionSummary(result.sections),
              test::sectionSummary(makeDurationStructure(5)));

    // Exactly five bars are analysed.
    ASSERT_TRUE(
        test::writeMonoWav(file, testRate, test::barShapedSine(testRate, barAt128, amplitudes)));
    result = analyseCaptureLocally(file, {}, {});
    EXPECT_TRUE(result.statusText.startsWith("Local analysis complete: 5 bars, "));
    // Five whole bars, 5 × 1.875 = 9.375 s, are enough for section detection.
    EXPECT_DOUBLE_EQ(result.durationSeconds, 9.375);
    EXPECT_FALSE(result.usedFallback);
    EXPECT_EQ(result.barFeatures.size(), 5u);

    // An infinite host tempo counts as none, not as bars of no length.
    const HostMusicalContext endless{true, std::numeric_limits<double>::infinity(), true, 4, 4};
    EXPECT_EQ(analyseCaptureLocally(file, endless, {}).statusText, result.statusText);

    // A single second is one bar.
    ASSERT_TRUE(test::writeMonoWav(file, testRate, std::vector<float>(8000, 0.3f)));
    // 8000 samples are 0.53 of a bar, still counted as one bar holding a single intro section.
    result = analyseCaptureLocally(file, {}, {});
    EXPECT_EQ(result.bars, 1);
    EXPECT_EQ(test::sectionSummary(result.sections), "intro[0,1) ");
}

TEST(CaptureAnalysis, DigitalSilenceTakesTheLowEnergyFallback)
{
    test::TempFolder temp;
    const auto file = temp.file("silence.wav");
    // 10 × 15000 zero samples make ten whole bars of digital silence.
    ASSERT_TRUE(test::writeMonoWav(file, testRate, std::vector<float>(10 * 15000, 0.0f)));

    const auto result = analyseCaptureLocally(file, {}, {});
    EXPECT_EQ(result.statusText,
              "Local analysis fallback: capture energy too low, using duration-based structure.");
    EXPECT_EQ(result.warningText, "Capture energy is extremely low.");
    EXPECT_TRUE(result.usedFallback);
    EXPECT_TRUE(result.hasWarning);
    EXPECT_EQ(result.bars, 10);
    EXPECT_EQ(test::sectionSummary(result.sections),
              test::sectionSummary(makeDurationStructure(10)));
    ASSERT_EQ(result.barFeatures.size(), 10u);
    for (const auto& f : result.barFeatures)
    {
        for (float v : {f.energy, f.motion, f.lowBand, f.density, f.brightness})
            EXPECT_EQ(v, 0.0f);
        // 0.48 is 1 less 0.14 for the fallback, 0.1 for the warning and 0.28 for a bar without
        // signal, the same deductions the bar-features test shows. Features are still computed for
        // every bar.
        EXPECT_FLOAT_EQ(f.confidence, 0.48f);
        EXPECT_FALSE(f.hasSignal);
    }
}

TEST(CaptureAnalysis, QuietLoudQuietShape)
{
    test::TempFolder temp;
    const auto file = temp.file("shape.wav");
    // Writes 24 bars of the quiet-loud-quiet shape at amplitudes 0.05 and 0.6, which is 24 × 1.875
    // = 45 s of audio.
    ASSERT_TRUE(test::writeMonoWav(
        file, testRate, test::barShapedSine(testRate, barAt128, quietLoudQuiet(0.05f, 0.6f))));

    const auto result = analyseCaptureLocally(file, {}, {});
    EXPECT_FALSE(result.usedFallback);
    EXPECT_FALSE(result.hasWarning);
    EXPECT_EQ(result.bars, 24);
    EXPECT_DOUBLE_EQ(result.durationSeconds, 45.0);
    // The loud run from bar 6 to 17 splits into build [6,8) and drop [8,18). The quiet bars on
    // each side give the other five sections, seven in all, which the status reports as 7
    // segments.
    EXPECT_EQ(test::sectionSummary(result.sections),
              "intro[0,3) break[3,6) build[6,8) drop[8,18) break[18,20) verse[20,21) "
              "outro[21,24) ");
    for (size_t i = 0; i < result.sections.size(); ++i)
        EXPECT_EQ(result.sections[i].index, static_cast<int>(i));
    EXPECT_FLOAT_EQ(result.sections[3].energy, 1.0f);  // loudest bars: level and rank share 1
    EXPECT_FLOAT_EQ(result.sections[1].energy, 0.15f); // quiet bars: rank share 12 / 24

    ASSERT_EQ(result.barFeatures.size(), 24u);
    expectFeaturesInRange(result);
    for (int bar = 0; bar < 24; ++bar)
    {
        const auto& f = result.barFeatures[static_cast<size_t>(bar)];
        EXPECT_TRUE(f.hasSignal);
        EXPECT_FLOAT_EQ(f.confidence, 1.0f);
        const bool loud = bar >= 6 && bar < 18;
        EXPECT_EQ(f.energy > 0.8f, loud) << bar;
    }

    // For a sine, rms is amplitude / √2. The loud bars give 0.6 / 1.414 ≈ 0.424 and the quiet bars
    // 0.05 / 1.414 ≈ 0.035, matching the 0.03 noise floor. The peak level is the loud amplitude
    // itself.
    const std::regex status("Local analysis complete: 24 bars, 7 segments, peak RMS 0\\.42\\d{3}, "
                            "peak level 0\\.600, noise floor 0\\.03\\d{3}\\.");
    EXPECT_TRUE(std::regex_match(result.statusText.toStdString(), status)) << result.statusText;
}

TEST(CaptureAnalysis, WarningsAndStatusNumbers)
{
    test::TempFolder temp;
    const auto file = temp.file("capture.wav");
    struct Case
    {
        std::vector<float> samples;
        const char* warning;
        const char* status; // exact when given
    };
    std::vector<float> dc(10 * 15000, 0.5f);     // 16384 / 32768: exactly 0.5
    std::vector<float> tie(10 * 15000, 0.0625f); // 2048 / 32768: a tie at three decimals
    // The cases are a capture at 0.0005 and 0.008 amplitude, one reaching full scale, two constant
    // signals with no dynamics, and a normal one with no warning. Only the constant ones have a
    // status fixed to the last digit.
    const Case cases[] = {
        {test::barShapedSine(testRate, barAt128, quietLoudQuiet(0.0005f, 0.008f)),
         "Quiet capture; using relative energy normalization.", nullptr},
        {test::barShapedSine(testRate, barAt128, quietLoudQuiet(0.2f, 1.0f)),
         "Clipped or heavily limited capture; using rank-weighted energy normalization.", nullptr},
        {dc, "Low internal dynamics; using conservative section confidence.",
         "Local analysis complete: 10 bars, 3 segments, peak RMS 0.50000, peak level 0.500, "
         "noise floor 0.50000, warning: Low internal dynamics; using conservative section "
         "confidence.."},
        {tie, "Low internal dynamics; using conservative section confidence.",
         "Local analysis complete: 10 bars, 3 segments, peak RMS 0.06250, peak level 0.063, "
         "noise floor 0.06250, warning: Low internal dynamics; using conservative section "
         "confidence.."},
        {test::barShapedSine(testRate, barAt128, quietLoudQuiet(0.05f, 0.9f)), "", nullptr},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(test::writeMonoWav(file, testRate, c.samples));
        const auto result = analyseCaptureLocally(file, {}, {});
        SCOPED_TRACE(c.warning);
        EXPECT_EQ(result.warningText, c.warning);
        EXPECT_EQ(result.hasWarning, juce::String(c.warning).isNotEmpty());
        EXPECT_FALSE(result.usedFallback);
        // The warning text ends in a full stop of its own, so a warned status ends with two, as
        // the exact statuses above show.
        const auto ending = result.hasWarning ? ", warning: " + result.warningText + "." : ".";
        EXPECT_TRUE(result.statusText.endsWith(ending)) << result.statusText;
        // Peak RMS and noise floor print with five decimals, and peak level with three.
        EXPECT_TRUE(std::regex_search(result.statusText.toStdString(),
                                      std::regex("peak RMS \\d\\.\\d{5}, peak level \\d\\.\\d{3}, "
                                                 "noise floor \\d\\.\\d{5}[,.]")))
            << result.statusText;
        if (c.status != nullptr)
        {
            EXPECT_EQ(result.statusText, c.status);
        }
        // A warning costs each bar 0.1 of confidence, as in the bar-features test.
        const float expectedConfidence = result.hasWarning ? 0.9f : 1.0f;
        for (const auto& f : result.barFeatures)
            EXPECT_FLOAT_EQ(f.confidence, expectedConfidence);
    }
}

TEST(CaptureAnalysis, ChannelsAreMixedToMono)
{
    test::TempFolder temp;
    // The inverted copy and the noise both have the mono signal's length. Random is seeded, so the
    // noise is the same on every run.
    const auto signal = test::barShapedSine(testRate, barAt128, quietLoudQuiet(0.1f, 0.5f));
    std::vector<float> inverted(signal);
    for (auto& s : inverted)
        s = -s;
    std::vector<float> loudNoise(signal.size());
    juce::Random random(7);
    for (auto& s : loudNoise)
        s = random.nextFloat() * 2.0f - 1.0f;

    ASSERT_TRUE(test::writeMonoWav(temp.file("mono.wav"), testRate, signal));
    ASSERT_TRUE(test::writeWav(temp.file("stereo.wav"), testRate, {signal, signal}));
    // A third channel of full-scale noise is expected to leave the analysis exactly as for the
    // mono file.
    ASSERT_TRUE(test::writeWav(temp.file("three.wav"), testRate, {signal, signal, loudNoise}));
    // The file is written as 32-bit float, where a sample and its negation are stored exactly, so
    // the two channels cancel sample for sample.
    ASSERT_TRUE(test::writeWav(temp.file("cancel.wav"), testRate, {signal, inverted}, 32));

    const auto mono = analyseCaptureLocally(temp.file("mono.wav"), {}, {});
    EXPECT_FALSE(mono.usedFallback);
    expectSameAnalysis(mono, analyseCaptureLocally(temp.file("stereo.wav"), {}, {}));
    expectSameAnalysis(mono, analyseCaptureLocally(temp.file("three.wav"), {}, {}));

    // The mean of opposite channels is silence.
    const auto cancelled = analyseCaptureLocally(temp.file("cancel.wav"), {}, {});
    EXPECT_EQ(cancelled.warningText, "Capture energy is extremely low.");
}

TEST(CaptureAnalysis, NonFiniteSamplesAreSilence)
{
    test::TempFolder temp;
    auto signal = test::barShapedSine(testRate, barAt128, quietLoudQuiet(0.1f, 0.5f));
    auto withBadSamples = signal;
    // Every 997th sample is cleared in the clean copy and set to NaN, +inf or -inf in turn in the
    // other. Both are written as 32-bit float, which can hold those values, and the two must
    // analyse alike.
    for (size_t i = 0; i < signal.size(); i += 997)
    {
        signal[i] = 0.0f;
        withBadSamples[i] = (i / 997) % 3 == 0   ? std::numeric_limits<float>::quiet_NaN()
                            : (i / 997) % 3 == 1 ? std::numeric_limits<float>::infinity()
                                                 : -std::numeric_limits<float>::infinity();
    }
    ASSERT_TRUE(test::writeMonoWav(temp.file("clean.wav"), testRate, signal, 32));
    ASSERT_TRUE(test::writeMonoWav(temp.file("bad.wav"), testRate, withBadSamples, 32));

    const auto bad = analyseCaptureLocally(temp.file("bad.wav"), {}, {});
    EXPECT_FALSE(bad.usedFallback);
    EXPECT_FALSE(bad.statusText.containsIgnoreCase("nan"));
    EXPECT_FALSE(bad.statusText.containsIgnoreCase("inf"));
    expectFeaturesInRange(bad);
    expectSameAnalysis(analyseCaptureLocally(temp.file("clean.wav"), {}, {}), bad);

    // Absurd but finite float levels are analysed as a clipped capture.
    auto huge = test::barShapedSine(testRate, barAt128, quietLoudQuiet(1.0e29f, 1.0e30f));
    ASSERT_TRUE(test::writeMonoWav(temp.file("huge.wav"), testRate, huge, 32));
    const auto loud = analyseCaptureLocally(temp.file("huge.wav"), {}, {});
    EXPECT_EQ(loud.warningText,
              "Clipped or heavily limited capture; using rank-weighted energy normalization.");
    // 1e30 prints with 31 digits before the point, which the pattern checks, so no exponent
    // notation or overflow appears in the status.
    EXPECT_TRUE(std::regex_search(loud.statusText.toStdString(),
                                  std::regex("peak level \\d{31}\\.\\d{3}, ")))
        << loud.statusText;
    expectFeaturesInRange(loud);

    // A capture made only of NaN is silence.
    ASSERT_TRUE(test::writeMonoWav(temp.file("nan.wav"), testRate,
                                   std::vector<float>(6 * 15000, std::nanf("")), 32));
    // 6 × 15000 NaN samples read as six bars of silence, so the low-energy warning applies.
    EXPECT_EQ(analyseCaptureLocally(temp.file("nan.wav"), {}, {}).warningText,
              "Capture energy is extremely low.");
}

TEST(CaptureAnalysis, PartialAndMissingBars)
{
    test::TempFolder temp;
    // 23.5 bars: the last bar is half covered.
    const auto samples =
        test::barShapedSine(testRate, barAt128, quietLoudQuiet(0.3f, 0.6f), 200.0, 23.5);
    ASSERT_TRUE(test::writeMonoWav(temp.file("partial.wav"), testRate, samples));
    const auto partial = analyseCaptureLocally(temp.file("partial.wav"), {}, {});
    ASSERT_EQ(partial.bars, 24);
    const auto& last = partial.barFeatures.back();
    const auto& full = partial.barFeatures[22];
    // Coverage contributes 0.46 × the covered share, here 0.5; the other terms add 0.28 + 0.14 +
    // 0.12 = 0.54, for 0.79 in all.
    EXPECT_FLOAT_EQ(last.confidence, 0.46f * 0.5f + 0.28f + 0.14f + 0.12f);
    EXPECT_LT(last.energy, full.energy);

    // A header that promises more samples than the file holds (a capture cut short by a full
    // disk): the capture is what the file holds.
    juce::MemoryBlock data;
    ASSERT_TRUE(test::writeMonoWav(temp.file("whole.wav"), testRate, samples));
    temp.file("whole.wav").loadFileAsData(data);
    // Only half of the bytes are kept, while the header's data size is left as written.
    temp.file("cut.wav").replaceWithData(data.getData(), data.getSize() / 2);
    const auto cut = analyseCaptureLocally(temp.file("cut.wav"), {}, {});
    EXPECT_NEAR(cut.durationSeconds, partial.durationSeconds / 2.0, 0.01); // half the bytes
    // 23.5 × 15000 = 352500 samples halve to about 176000, which is 11.75 bars of 15000. That
    // gives 12 bars, with the last one partly covered.
    EXPECT_EQ(cut.bars, 12);
    EXPECT_EQ(cut.barFeatures.size(), 12u);
    EXPECT_TRUE(cut.barFeatures.back().hasSignal);
    EXPECT_LT(cut.barFeatures.back().confidence, 1.0f); // partly covered
    expectFeaturesInRange(cut);
}

// Cuts the file to its first `bytes` bytes, as another program may while it is being read.
void truncateFile(const juce::File& file, juce::int64 bytes)
{
    // The stream starts at the end of the existing file, so moving back to bytes and truncating
    // drops everything after that point.
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(out.setPosition(bytes));
    ASSERT_TRUE(out.truncate().wasOk());
}

TEST(CaptureAnalysis, TheCheckedReaderEndsWhereAFileThatShrankEnds)
{
    // 16-bit mono at 8 kHz, two seconds; after it is opened, the file is cut to 1000.5 frames.
    using test::chunk;
    // Builds two one-second bars at 0.5: 16000 frames, or 32000 bytes of 16-bit mono.
    const auto tone = test::toneBars(testRate, 1.0, {0.5f, 0.5f});
    const std::pair<const char*, std::string> files[] = {
        {"song.wav", test::riffWave(chunk("fmt ", test::pcmFormat(1, 8000)) + chunk("data", tone))},
        {"song.aif",
         test::formAiff(test::aiffChunk("COMM", test::commonBody(1, 16000, 8000)) +
                        test::aiffChunk("SSND", test::soundBody(test::bigEndianSamples(tone))))},
    };
    test::TempFolder temp;
    for (const auto& [name, bytes] : files)
    {
        const auto file = temp.file(name);
        ASSERT_TRUE(test::writeBytes(file, bytes));
        const auto reader = createCheckedAudioReader(file);
        ASSERT_NE(reader, nullptr) << name;
        // Before the cut, the reader reports the 16000 frames the header declares.
        ASSERT_EQ(reader->lengthInSamples, 16000) << name;
        // The audio is the last thing in both files, so its first byte sits at the file size less
        // the tone's size.
        const auto audioStart = static_cast<juce::int64>(bytes.size() - tone.size());
        // Cutting 2001 bytes past the start leaves 1000 whole 2-byte frames plus one odd byte that
        // makes no frame.
        truncateFile(file, audioStart + 2001);

        juce::AudioBuffer<float> buffer(1, 1500);
        // Frames 500 to 1999 are no longer all there, so the read fails and the reader's length
        // drops to the 1000 whole frames left.
        EXPECT_FALSE(reader->read(buffer.getArrayOfWritePointers(), 1, 500, 1500)) << name;
        EXPECT_EQ(reader->lengthInSamples, 1000) << name;
        // A read that ends exactly at frame 1000 succeeds; one that starts at frame 1000 fails.
        EXPECT_TRUE(reader->read(buffer.getArrayOfWritePointers(), 1, 500, 500)) << name;
        EXPECT_NE(buffer.getSample(0, 1), 0.0f) << name; // the samples that are there
        EXPECT_FALSE(reader->read(buffer.getArrayOfWritePointers(), 1, 1000, 1)) << name;
    }
}

TEST(CaptureAnalysis, ACaptureThatShrinksWhileReadEndsWhereItsAudioEnds)
{
    // 24 bars, cut to 10.5 once opened: bar 10 is half there, bars 11 on are not there at all,
    // as bars past the end of a file (no samples, no coverage), not silent whole bars.
    test::TempFolder temp;
    const auto file = temp.file("capture.wav");
    ASSERT_TRUE(test::writeMonoWav(
        file, testRate,
        test::barShapedSine(testRate, barAt128, quietLoudQuiet(0.3f, 0.6f), 200.0)));
    const auto reader = createCheckedAudioReader(file);
    ASSERT_NE(reader, nullptr);
    // One bar is 15000 samples, or 30000 bytes at 16 bits.
    const auto barBytes = static_cast<juce::int64>(barAt128 * testRate) * 2;
    // The file size less 24 bars of bytes is where the audio starts. Adding 10.5 bars keeps bars 0
    // to 9 whole and half of bar 10.
    truncateFile(file, file.getSize() - 24 * barBytes + barBytes * 21 / 2);

    // The reader was opened before the cut, so the bar count still comes from the 24 bars its
    // header declared.
    const auto result = analyseCaptureReader(*reader, {}, {});
    ASSERT_EQ(result.bars, 24);
    ASSERT_EQ(result.barFeatures.size(), 24u);
    const auto& whole = result.barFeatures[9];
    ASSERT_TRUE(whole.hasSignal);
    const float rest = whole.confidence - 0.46f - 0.28f; // what does not depend on the bar
    EXPECT_TRUE(result.barFeatures[10].hasSignal);
    // Bar 10 has half coverage, so it gets 0.46 × 0.5, plus the 0.28 a bar with signal keeps, plus
    // rest.
    EXPECT_FLOAT_EQ(result.barFeatures[10].confidence, 0.46f * 0.5f + 0.28f + rest);
    // Bars past the new end lose both the coverage share and the signal share, leaving only rest.
    for (size_t bar = 11; bar < 24; ++bar)
    {
        EXPECT_FALSE(result.barFeatures[bar].hasSignal) << bar;
        EXPECT_FLOAT_EQ(result.barFeatures[bar].energy, 0.0f) << bar;
        EXPECT_FLOAT_EQ(result.barFeatures[bar].confidence, rest) << bar;
    }
    expectFeaturesInRange(result);
}

// Damaged WAV files hung the framework's reader, had it allocate what a chunk claimed, or were
// analysed as hours of silence: a file is read as what it really holds, or not at all.
TEST(CaptureAnalysis, DamagedWavFilesAreReadAsWhatTheyHold)
{
    using test::chunk;
    using test::le32;
    using test::riffWave;
    test::TempFolder temp;
    const auto format = chunk("fmt ", test::pcmFormat(1, 8000));
    // Six bars of 16-bit tone at 8 kHz form the intact reference that every damaged variant must
    // match.
    const auto audio = test::toneBars(testRate, barAt128, {0.1f, 0.3f, 0.9f, 0.8f, 0.3f, 0.1f});
    // Builds an adtl list of two labl sub-chunks, one with content and one empty.
    const auto adtl = "adtl" + chunk("labl", le32(1) + "x") + chunk("labl", "");
    std::string shortLabels = "adtl";
    // Builds an adtl list of 500 empty labl sub-chunks in a row.
    for (int i = 0; i < 500; ++i)
        shortLabels += chunk("labl", "");

    const auto intactFile = temp.file("intact.wav");
    ASSERT_TRUE(test::writeBytes(intactFile, riffWave(format + chunk("data", audio))));
    const auto intact = analyseCaptureLocally(intactFile, {}, {});
    ASSERT_FALSE(intact.usedFallback);
    ASSERT_EQ(intact.bars, 6);

    // Each variant keeps the fmt and data content intact but adds an oversized size claim, a
    // trailing chunk cut short or claiming too much, or odd leading chunks. The third chunk
    // argument is the size written into the header in place of the real one.
    const struct
    {
        const char* name;
        std::string bytes;
    } sameAsIntact[] = {
        {"data claiming 4 GB", riffWave(format + chunk("data", audio, 0xffffffffu))},
        {"RF64 claiming a terabyte",
         test::rf64Wave(format + chunk("data", audio, 0xffffffffu), 1ull << 40)},
        {"cut off in a trailing LIST",
         riffWave(format + chunk("data", audio) + chunk("LIST", adtl, 1 << 20).substr(0, 20))},
        {"a trailing cue chunk claiming 2 GB",
         riffWave(format + chunk("data", audio) + chunk("cue ", le32(1000000), 0x7ffffff0))},
        // Sub-chunks shorter than their header made the reader read the rest of the file each.
        {"a LIST of short labels",
         riffWave(chunk("LIST", shortLabels) + format + chunk("data", audio))},
        {"an iXML chunk of invalid UTF-8",
         riffWave(chunk("iXML", "<BWFXML a=\"\xff") + format + chunk("data", audio))},
    };
    for (const auto& c : sameAsIntact)
    {
        SCOPED_TRACE(c.name);
        const auto file = temp.file("damaged.wav");
        ASSERT_TRUE(test::writeBytes(file, c.bytes));
        const auto result = analyseCaptureLocally(file, {}, {});
        EXPECT_EQ(result.bars, intact.bars);
        // Duration and bar count must equal the intact file's, so no claimed length may leak into
        // the result.
        EXPECT_DOUBLE_EQ(result.durationSeconds, intact.durationSeconds);
        expectSameAnalysis(result, intact);
    }

    // A second of audio whose header claims 4 GB is a second: too short.
    const auto second = audio.substr(0, 16000);
    const auto claimFile = temp.file("claim.wav");
    ASSERT_TRUE(test::writeBytes(claimFile, riffWave(format + chunk("data", second, 0xffffffffu))));
    const auto claim = analyseCaptureLocally(claimFile, {}, {});
    // One second at the default bar length is 0.53 of a bar, counted as one, which is too short
    // for section detection.
    EXPECT_EQ(claim.durationSeconds, 1.0);
    EXPECT_EQ(claim.bars, 1);
    EXPECT_EQ(claim.statusText, "Local analysis fallback: capture too short for section "
                                "detection, using duration-based structure.");

    // Unsound files, and rates no audio is recorded at, even with a claim of 4 GB.
    const std::string unsound[] = {
        riffWave(chunk("LIST", adtl, 0x7ffffff0) + format + chunk("data", audio)),
        riffWave(format + chunk("cue ", le32(1000000), 0x7ffffff0) + chunk("data", audio)),
        riffWave(chunk("fmt ", test::pcmFormat(4000, 8000)) + chunk("data", audio)),
        riffWave(chunk("fmt ", test::pcmFormat(1, 1)) + chunk("data", audio, 0xffffffffu)),
        riffWave(chunk("fmt ", test::pcmFormat(1, 999)) + chunk("data", audio)),
        riffWave(chunk("fmt ", test::pcmFormat(1, 768001)) + chunk("data", audio)),
        riffWave(chunk("fmt ", test::pcmFormat(1, 2000000000)) + chunk("data", audio, 0xffffffffu)),
        // The framework's reader divided INT_MIN by -1 on this one.
        riffWave(chunk("fmt ", test::rawFormat(1, 1, 0xffffffffu, 0x80000000u, 1, 65)) +
                 chunk("data", audio)),
        // ... and read these integers as floats (a peak RMS of 4e37).
        riffWave(chunk("fmt ", test::waveFormat(3, 1, 8000, 16, 16)) + chunk("data", audio)),
        riffWave(chunk("fmt ", test::extensibleFormat(1, 8000, 16, test::floatSubFormat)) +
                 chunk("data", audio)),
    };
    // Each of these must give the reader-failed fallback. They cover a LIST or cue chunk claiming
    // about 2 GB before the data, 4000 channels, and rates of 1, 999, 768001 and 2e9 Hz. They also
    // cover a format block of out-of-range fields and 16-bit samples tagged as float, plain or
    // extensible. 1000 Hz, by contrast, is read in the bar-limit test below.
    for (const auto& bytes : unsound)
    {
        const auto file = temp.file("unsound.wav");
        ASSERT_TRUE(test::writeBytes(file, bytes));
        const auto result = analyseCaptureLocally(file, {}, {});
        EXPECT_EQ(result.statusText, "Local analysis fallback: WAV reader failed.");
        EXPECT_EQ(result.bars, 24);
        EXPECT_EQ(result.durationSeconds, 0.0);
    }
}

// Damaged AIFF files had the framework's reader allocate what a chunk claimed, spin for ever on
// frames wider than its buffer, divide by frames of no bytes, or analyse hours of silence: an
// AIFF file too is read as what it really holds, or not at all.
TEST(CaptureAnalysis, DamagedAiffFilesAreReadAsWhatTheyHold)
{
    using test::aiffChunk;
    using test::be16;
    using test::commonBody;
    using test::formAiff;
    using test::soundBody;
    test::TempFolder temp;
    const auto wavAudio = test::toneBars(testRate, barAt128, {0.1f, 0.3f, 0.9f, 0.8f, 0.3f, 0.1f});
    // AIFF samples are big-endian, so the same tone is byte-swapped. frames is half the byte count
    // at 16-bit mono.
    const auto audio = test::bigEndianSamples(wavAudio);
    const auto frames = static_cast<std::uint32_t>(audio.size() / 2);
    const auto common = aiffChunk("COMM", commonBody(1, frames, 8000));
    const auto sound = aiffChunk("SSND", soundBody(audio));
    std::string shortTags;
    // Builds 2000 empty cate chunks to sit ahead of the format.
    for (int i = 0; i < 2000; ++i)
        shortTags += aiffChunk("cate", "");

    // The same audio as a WAV file gives the same analysis.
    const auto wavFile = temp.file("intact.wav");
    ASSERT_TRUE(
        test::writeBytes(wavFile, test::riffWave(test::chunk("fmt ", test::pcmFormat(1, 8000)) +
                                                 test::chunk("data", wavAudio))));
    const auto intactFile = temp.file("intact.aiff");
    ASSERT_TRUE(test::writeBytes(intactFile, formAiff(common + sound)));
    const auto intact = analyseCaptureLocally(intactFile, {}, {});
    ASSERT_FALSE(intact.usedFallback);
    ASSERT_EQ(intact.bars, 6);
    // The AIFF and the WAV of the same samples must analyse alike.
    expectSameAnalysis(intact, analyseCaptureLocally(wavFile, {}, {}));

    // A COMM claims 0x7fffffff frames, and an SSND has 0xffffffff written as its size.
    const auto claimingFrames = aiffChunk("COMM", commonBody(1, 0x7fffffffu, 8000));
    const auto claimingSound = aiffChunk("SSND", soundBody(audio), 0xffffffffu);
    const struct
    {
        const char* name;
        std::string bytes;
    } sameAsIntact[] = {
        {"frames and SSND claiming 2 and 4 GB", formAiff(claimingFrames + claimingSound)},
        {"the audio before a format claiming 2 GB", formAiff(sound + claimingFrames)},
        {"a trailing INST claiming 4 GB",
         formAiff(common + sound + aiffChunk("INST", "", 0xfffffff0u))},
        {"a trailing MARK claiming 65535 cues",
         formAiff(common + sound + aiffChunk("MARK", be16(65535), 0x7ffffff0))},
        // Each of these read the rest of the file.
        {"many short cate chunks", formAiff(shortTags + common + sound)},
    };
    for (const auto& c : sameAsIntact)
    {
        SCOPED_TRACE(c.name);
        const auto file = temp.file("damaged.aif");
        ASSERT_TRUE(test::writeBytes(file, c.bytes));
        const auto result = analyseCaptureLocally(file, {}, {});
        EXPECT_EQ(result.bars, intact.bars);
        EXPECT_DOUBLE_EQ(result.durationSeconds, intact.durationSeconds);
        expectSameAnalysis(result, intact);
    }

    // Unsound files, and rates no audio is recorded at, even with a claim of 4 GB.
    const std::string unsound[] = {
        formAiff(aiffChunk("INST", "", 0xfffffff0u) + common + sound),
        formAiff(sound + aiffChunk("COMM", commonBody(65535, frames, 8000))),
        formAiff(aiffChunk("COMM", commonBody(3000, frames, 8000)) + claimingSound),
        formAiff(aiffChunk("COMM", commonBody(1, 0x7fffffffu, 1)) + claimingSound),
        formAiff(aiffChunk("COMM", commonBody(1, frames, 999)) + sound),
        formAiff(aiffChunk("COMM", commonBody(1, frames, 768001)) + sound),
        // The framework's reader read these integers as floats.
        test::formAifc(aiffChunk("COMM", test::typedCommonBody(1, frames, 8000, 16, "fl32")) +
                       sound),
    };
    // Each of these must give the reader-failed fallback. They cover an INST claiming 4 GB ahead
    // of COMM, 65535 or 3000 channels, rates of 1, 999 and 768001 Hz, and 16-bit samples tagged
    // fl32 in an AIFC file.
    for (const auto& bytes : unsound)
    {
        const auto file = temp.file("unsound.aiff");
        ASSERT_TRUE(test::writeBytes(file, bytes));
        const auto result = analyseCaptureLocally(file, {}, {});
        EXPECT_EQ(result.statusText, "Local analysis fallback: WAV reader failed.");
        EXPECT_EQ(result.bars, 24);
        EXPECT_EQ(result.durationSeconds, 0.0);
    }

    // Samples of 4 bits, whose frames of no bytes once divided by zero, are read from their
    // byte containers: the frames the format gives, from the first half of the audio.
    const auto fourBits = temp.file("four-bits.aiff");
    ASSERT_TRUE(test::writeBytes(
        fourBits, formAiff(sound + aiffChunk("COMM", commonBody(1, frames, 8000, 4)))));
    const auto nibbles = analyseCaptureLocally(fourBits, {}, {});
    // Duration comes from the frame count and rate in COMM, both unchanged, not from the bytes
    // each frame takes.
    EXPECT_DOUBLE_EQ(nibbles.durationSeconds, intact.durationSeconds);
    EXPECT_FALSE(nibbles.usedFallback);
}

// Samples of 12 bits in 16-bit containers were read as 8-bit frames of nothing: a loud song
// analysed as silence twice its length. They are their containers' most significant bits.
TEST(CaptureAnalysis, SamplesOfFewerBitsAreReadFromTheirContainers)
{
    using test::aiffChunk;
    using test::chunk;
    test::TempFolder temp;
    auto audio = test::toneBars(testRate, barAt128, {0.1f, 0.3f, 0.9f, 0.8f, 0.3f, 0.1f});
    // The even bytes are the low bytes of little-endian 16-bit samples. Masking their lower four
    // bits means reading 12 or 16 bits gives the same values.
    for (size_t i = 0; i < audio.size(); i += 2)
        audio[i] = static_cast<char>(audio[i] & 0xf0); // 12 significant bits
    const auto bigEndian = test::bigEndianSamples(audio);
    const auto frames = static_cast<std::uint32_t>(audio.size() / 2);

    const auto wav16 = temp.file("16.wav");
    ASSERT_TRUE(test::writeBytes(
        wav16, test::riffWave(chunk("fmt ", test::pcmFormat(1, 8000)) + chunk("data", audio))));
    const auto intact = analyseCaptureLocally(wav16, {}, {});
    ASSERT_FALSE(intact.usedFallback);
    ASSERT_EQ(intact.bars, 6);

    // The same samples appear as a 12-bit WAV, a 12-bit big-endian AIFF and a 12-bit AIFC of type
    // sowt (little-endian), all in 16-bit containers.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"12.wav", test::riffWave(chunk("fmt ", test::waveFormat(1, 1, 8000, 12, 16)) +
                                  chunk("data", audio))},
        {"12.aiff", test::formAiff(aiffChunk("COMM", test::commonBody(1, frames, 8000, 12)) +
                                   aiffChunk("SSND", test::soundBody(bigEndian)))},
        {"12-sowt.aiff",
         test::formAifc(aiffChunk("COMM", test::typedCommonBody(1, frames, 8000, 12, "sowt")) +
                        aiffChunk("SSND", test::soundBody(audio)))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = temp.file(c.name);
        ASSERT_TRUE(test::writeBytes(file, c.bytes));
        const auto result = analyseCaptureLocally(file, {}, {});
        // Each must match the 16-bit WAV's duration and analysis exactly.
        EXPECT_DOUBLE_EQ(result.durationSeconds, intact.durationSeconds);
        expectSameAnalysis(result, intact);
    }
}

// A FIFO named like a capture blocked the analysis in open() for ever: only a regular file is
// opened. (A directory is a missing file, as before.)
TEST(CaptureAnalysis, OnlyARegularFileIsOpened)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "FIFOs are POSIX files, and the framework's File cannot name a Windows pipe";
#else
    test::TempFolder temp;
    const auto fifo = temp.file("song.wav");
    // mkfifo makes a named pipe. Opening it for reading waits for a writer, so the test only
    // returns if the analysis never opens it.
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto result = analyseCaptureLocally(fifo, {}, {});
    EXPECT_EQ(result.statusText, "Local analysis fallback: WAV reader failed.");
    EXPECT_EQ(result.bars, 24);
    // The reader the tools use too.
    EXPECT_EQ(createCheckedAudioReader(fifo), nullptr);
#endif
}

// An RF64 file of a terabyte of 8-bit audio at 1 kHz made 5.9e8 bars, and the analysis aborted
// reserving them. No capture has more bars than 300 seconds of the shortest bar a host may
// report (1/256 at 999 BPM): a file with more takes the reader-failed fallback.
TEST(CaptureAnalysis, NoMoreBarsThanTheLongestCaptureHolds)
{
    using test::chunk;
    test::TempFolder temp;
    // 999 BPM in 1/256 is the shortest bar accepted: 60 / 999 × 4 / 256 s. So 300 s hold 300 × 999
    // × 256 / 240 = 319680 bars.
    const HostMusicalContext shortestBars{true, 999.0, true, 1, 256};
    // 8-bit mono at 1000 Hz is one byte per sample, 1000 bytes a second.
    const auto format = chunk("fmt ", test::pcmFormat(1, 1000, 8));
    std::string song;
    // Builds 301000 unsigned 8-bit samples around 128: a square wave flipping every 50 samples.
    // Its height alternates between 60 and 120 every 37000 samples, so bars differ in level.
    for (int i = 0; i < 301000; ++i)
        song += static_cast<char>(128 + ((i / 50) % 2 == 0 ? 60 : -60) * (1 + (i / 37000) % 2));

    const auto file = temp.file("long.wav");
    // The first 300000 bytes are exactly 300 s, the most bars allowed at this tempo, and are
    // analysed.
    ASSERT_TRUE(
        test::writeBytes(file, test::riffWave(format + chunk("data", song.substr(0, 300000)))));
    const auto longest = analyseCaptureLocally(file, shortestBars, {});
    EXPECT_TRUE(longest.statusText.startsWith("Local analysis complete: 319680 bars, "))
        << longest.statusText;

    // 301 s is one second past that limit and takes the fallback.
    ASSERT_TRUE(test::writeBytes(file, test::riffWave(format + chunk("data", song))));
    auto beyond = analyseCaptureLocally(file, shortestBars, {});
    // The limit is counted in bars, not seconds. The same 301 s at the default tempo is 301 /
    // 1.875 = 160.5 bars and is analysed.
    EXPECT_EQ(beyond.statusText, "Local analysis fallback: WAV reader failed.");
    EXPECT_EQ(beyond.bars, 24);
    EXPECT_EQ(beyond.durationSeconds, 0.0);
    // At the default tempo the same file is a song of 161 bars.
    EXPECT_TRUE(analyseCaptureLocally(file, {}, {})
                    .statusText.startsWith("Local analysis complete: 161 bars, "));

#if JUCE_WINDOWS
    // NTFS would fill the gap with zeros rather than leave the file sparse.
#else
    const auto terabyte = temp.file("terabyte.wav");
    // 2^40 bytes at one byte a sample and 1000 Hz are about 1.1e9 seconds of audio.
    constexpr juce::int64 audioBytes = 1ll << 40;
    // The RF64 header claims the terabyte, and the data chunk's 32-bit size field holds
    // 0xffffffff.
    ASSERT_TRUE(test::writeBytes(
        terabyte, test::rf64Wave(format + chunk("data", "", 0xffffffffu), audioBytes)));
    {
        juce::FileOutputStream out(terabyte);
        ASSERT_TRUE(out.openedOk());
        // Writing one zero byte at the last offset of the claimed audio makes the file that long.
        // On file systems with sparse files the gap stays a hole, so no terabyte is actually
        // written.
        ASSERT_TRUE(out.setPosition(terabyte.getSize() + audioBytes - 1));
        ASSERT_TRUE(out.writeByte(0));
    }
    beyond = analyseCaptureLocally(terabyte, {}, {});
    EXPECT_EQ(beyond.statusText, "Local analysis fallback: WAV reader failed.");
    EXPECT_EQ(beyond.bars, 24);
#endif
}

} // namespace
} // namespace tambrelo
