#include "processor/log/LogLines.h"

#include "engine/pipeline/EngineMode.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tambrelo
{

namespace
{

constexpr float lowestControl = 0.0f;
constexpr float highestControl = 10.0f;

juce::String bytesText(juce::int64 bytes)
{
    return juce::String(bytes);
}

juce::String controlText(float control)
{
    return decimalText(std::clamp(control, lowestControl, highestControl), 1);
}

} // namespace

juce::String decimalText(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 9);
    long long scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;

    const double scaled = std::isfinite(value) ? value * static_cast<double>(scale) : 0.0;
    // Far beyond any real rate, length or tempo (an absurd host value): written out exactly,
    // as the integer arithmetic below would overflow.
    constexpr double largestRounded = 9007199254740992.0; // 2^53
    if (std::abs(scaled) >= largestRounded)
    {
        std::array<char, 400> digits{}; // room for the largest double with 9 decimals
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                       std::chars_format::fixed, decimals)
                             .ptr;
        return juce::String(digits.data(), static_cast<size_t>(end - digits.data()));
    }

    const long long rounded = std::llround(scaled); // halves away from zero
    const long long magnitude = rounded < 0 ? -rounded : rounded;

    juce::String text = rounded < 0 ? "-" : "";
    text << juce::String(magnitude / scale);
    if (decimals > 0)
        text << "." << juce::String(magnitude % scale).paddedLeft('0', decimals);
    return text;
}

juce::String tempWavWrittenLine(double sampleRate, juce::int64 frames, juce::int64 fileBytes)
{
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
    const juce::String tempo = context.hasBpm ? decimalText(context.bpm, 2) : "unknown";
    const juce::String metre = context.hasTimeSignature ? juce::String(context.numerator) + "/" +
                                                              juce::String(context.denominator)
                                                        : "unknown";
    const juce::String controlList =
        controlText(controls.breakSensitivity) + "," + controlText(controls.buildSensitivity) +
        "," + controlText(controls.dropSensitivity) + "," + controlText(controls.creativity) + "," +
        controlText(controls.stability) + "," + controlText(controls.fillFrequency);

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
