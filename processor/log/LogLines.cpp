/*
 * Builds the exact text of each log line by joining fixed wording with formatted values: numbers
 * go through decimalText, files through getFileName so only the last path component appears, and
 * engine modes through engineModeLabel. Two private helpers print byte counts and clamp control
 * values. The functions keep no state and write nothing themselves; callers hand the returned text
 * to the log.
 */
#include "processor/log/LogLines.h"

#include "engine/model/NumberText.h"
#include "engine/pipeline/EngineMode.h"

#include <algorithm>

namespace tambrelo
{

namespace
{

constexpr float lowestControl = 0.0f;
constexpr float highestControl = 10.0f;

// Byte counts print as plain integers with no grouping or units, the same way in every line.
juce::String bytesText(juce::int64 bytes)
{
    return juce::String(bytes);
}

// Clamped before formatting, so 12.34 prints "10.0" and -1 prints "0.0".
juce::String controlText(float control)
{
    return decimalText(std::clamp(control, lowestControl, highestControl), 1);
}

} // namespace

juce::String tempWavWrittenLine(double sampleRate, juce::int64 frames, juce::int64 fileBytes)
{
    // A zero or negative rate gives 0 seconds instead of dividing by it; 88200 frames at 44100
    // print "seconds=2.0" and "sampleRate=44100".
    const double seconds = sampleRate > 0.0 ? static_cast<double>(frames) / sampleRate : 0.0;
    return "Temp WAV written: mono, 16-bit, sampleRate=" + decimalText(sampleRate, 0) +
           ", seconds=" + decimalText(seconds, 1) + ", bytes=" + bytesText(fileBytes);
}

juce::String analysisEngineSelectedLine(int engineMode)
{
    return juce::String("Local audio analysis engine selected. API engine disabled for this "
                        "build. Engine=") +
           engineModeLabel(engineMode) + ".";
}

juce::String jobQueuedLine(bool isRegenerate, const juce::File& wav, juce::int64 wavBytes,
                           const juce::String& style, const HostMusicalContext& context,
                           const DspControls& controls, int engineMode)
{
    // The hasBpm flag decides, not the value, so a reported tempo of 0 still prints "0.00".
    const juce::String tempo = context.hasBpm ? decimalText(context.bpm, 2) : "unknown";
    // Numerator and denominator print as given, unchecked, for example "7/8".
    const juce::String metre = context.hasTimeSignature ? juce::String(context.numerator) + "/" +
                                                              juce::String(context.denominator)
                                                        : "unknown";
    // Always the six controls in this fixed order, comma separated; the fill style is not part of
    // the list.
    const juce::String controlList =
        controlText(controls.breakSensitivity) + "," + controlText(controls.buildSensitivity) +
        "," + controlText(controls.dropSensitivity) + "," + controlText(controls.creativity) + "," +
        controlText(controls.stability) + "," + controlText(controls.fillFrequency);

    // Only the opening words tell a regenerate from a fresh generation; the fields after them are
    // identical.
    return juce::String(isRegenerate ? "Local regenerate job queued: wav="
                                     : "Local generation job queued: wav=") +
           wav.getFileName() + ", bytes=" + bytesText(wavBytes) + ", style=" + style +
           ", bpm=" + tempo + ", timeSignature=" + metre + ", controls=" + controlList +
           ", engine=" + engineModeLabel(engineMode);
}

juce::String regenerateSelectedLine(int engineMode)
{
    return juce::String("Local regenerate selected. Using last capture WAV and capture-time "
                        "musical context. Engine=") +
           engineModeLabel(engineMode) + ".";
}

juce::String analysisResultLine(const juce::String& analysisStatus, bool fallback, int engineMode)
{
    return "Local audio analysis engine: " + analysisStatus +
           ", fallback=" + (fallback ? "true" : "false") +
           ", engine=" + engineModeLabel(engineMode);
}

// The tempo prints with two decimals, so 120 reads "bpm=120.00".
juce::String generationSucceededLine(const juce::File& midi, juce::int64 midiBytes,
                                     const juce::String& style, double bpm, int bars, int segments,
                                     int engineMode)
{
    return "Local audio analysis engine succeeded: midi=" + midi.getFileName() +
           ", bytes=" + bytesText(midiBytes) + ", style=" + style + ", bpm=" + decimalText(bpm, 2) +
           ", bars=" + juce::String(bars) + ", segments=" + juce::String(segments) +
           ", engine=" + engineModeLabel(engineMode);
}

juce::String dragPreparedLine(const juce::File& dragCopy, juce::int64 bytes)
{
    return "MIDI drag prepared: file=" + dragCopy.getFileName() + ", bytes=" + bytesText(bytes);
}

} // namespace tambrelo
