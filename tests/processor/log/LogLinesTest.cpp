/*
 * Checks the text helpers behind the plug-in's log lines: how decimalText rounds and handles edge
 * cases, and the exact wording of each line builder. The lines carry only a file's name, never its
 * folders, and name the engine by index: 0 gives Stable and 1 gives Preview.
 */
#include "processor/log/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tambrelo
{
namespace
{

// Halves round away from zero on both sides, so 2.5 gives 3 and -0.25 gives -0.3. A negative value
// that rounds to zero prints as 0.0 with no sign, and NaN also prints 0.0.
TEST(LogLines, DecimalTextRoundsHalvesAwayFromZero)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    // 1e30 is written out in full as the double's exact integer value, with no exponent.
    for (const Case c :
         {Case{44100.0, 0, "44100"}, Case{44100.4, 0, "44100"}, Case{2.5, 0, "3"},
          Case{119.5, 2, "119.50"}, Case{0.125, 2, "0.13"}, Case{10.0, 1, "10.0"},
          Case{0.25, 1, "0.3"}, Case{-0.25, 1, "-0.3"}, Case{-0.04, 1, "0.0"},
          Case{std::nan(""), 1, "0.0"}, Case{1e30, 2, "1000000000000000019884624838656.00"},
          Case{-1e30, 0, "-1000000000000000019884624838656"}})
        EXPECT_EQ(decimalText(c.value, c.decimals), c.text) << c.value;
}

TEST(LogLines, CaptureLinesNameOnlyTheFile)
{
    const juce::File wav("/home/someone/tmp/QuorvalentCadrillo/quorvalent_capture_x.wav");

    // seconds is the second argument divided by the rate, 441000 / 44100 = 10.0, printed to one
    // decimal.
    EXPECT_EQ(tempWavWrittenLine(44100.0, 441000, 882044),
              "Temp WAV written: mono, 16-bit, sampleRate=44100, seconds=10.0, bytes=882044");
    EXPECT_EQ(analysisEngineSelectedLine(1),
              "Local audio analysis engine selected. API engine disabled for this build. "
              "Engine=Preview.");

    HostMusicalContext context;
    context.hasBpm = true;
    context.bpm = 119.5;
    context.hasTimeSignature = true; // shown as given, even when 0/0
    DspControls controls;
    controls.breakSensitivity = 12.5f;
    controls.buildSensitivity = -1.0f;
    controls.creativity = 7.25f;
    // Controls print at one decimal, held between 0 and 10: 12.5 becomes 10.0, -1 becomes 0.0 and
    // 7.25 rounds to 7.3. Controls left untouched print 5.0.
    EXPECT_EQ(jobQueuedLine(false, wav, 882044, "edm", context, controls, 1),
              "Local generation job queued: wav=quorvalent_capture_x.wav, bytes=882044, "
              "style=edm, bpm=119.50, timeSignature=0/0, controls=10.0,0.0,5.0,7.3,5.0,5.0, "
              "engine=Preview");
    // An empty context prints unknown for both bpm and time signature, and true as the first
    // argument selects the regenerate wording.
    EXPECT_EQ(jobQueuedLine(true, wav, 10, "pop", HostMusicalContext{}, DspControls{}, 0),
              "Local regenerate job queued: wav=quorvalent_capture_x.wav, bytes=10, style=pop, "
              "bpm=unknown, timeSignature=unknown, controls=5.0,5.0,5.0,5.0,5.0,5.0, "
              "engine=Stable");

    EXPECT_EQ(regenerateSelectedLine(0), "Local regenerate selected. Using last capture WAV and "
                                         "capture-time musical context. Engine=Stable.");
    EXPECT_EQ(analysisResultLine("ok", true, 1),
              "Local audio analysis engine: ok, fallback=true, engine=Preview");
    EXPECT_EQ(generationSucceededLine(wav.withFileExtension("mid"), 1234, "house", 128.0, 24, 5, 1),
              "Local audio analysis engine succeeded: midi=quorvalent_capture_x.mid, bytes=1234, "
              "style=house, bpm=128.00, bars=24, segments=5, engine=Preview");
    EXPECT_EQ(dragPreparedLine(juce::File("/tmp/QuorvalentCadrillo/quorvalent_drag_17.mid"), 96),
              "MIDI drag prepared: file=quorvalent_drag_17.mid, bytes=96");
}

} // namespace
} // namespace tambrelo
