/*
 * Formats capture times, the version line and the confidence word; both time texts clamp the
 * seconds through shownSeconds before splitting them into minutes and seconds.
 */
#include "editor/look/SharedTexts.h"

#include "processor/PluginIdentity.h"

#include <cmath>
#include <cstdint>

namespace tambrelo
{

namespace
{
// Far beyond any capture; keeps the conversion to an integer defined for huge inputs.
constexpr double longestShownSeconds = 1.0e9;

juce::String twoDigits(std::int64_t n)
{
    return juce::String(n).paddedLeft('0', 2);
}

juce::String minutesAndSeconds(std::int64_t totalSeconds, bool padMinutes)
{
    // Minutes are not wrapped into hours: 3725 seconds gives 62:05.
    const auto minutes = totalSeconds / 60;
    return (padMinutes ? twoDigits(minutes) : juce::String(minutes)) + ":" +
           twoDigits(totalSeconds % 60);
}

// NaN and negatives count as 0.
double shownSeconds(double seconds)
{
    return seconds > 0.0 ? std::min(seconds, longestShownSeconds) : 0.0;
}
} // namespace

juce::String recTimeText(double seconds)
{
    // Truncates toward zero: 59.9 seconds shows REC 00:59.
    return "REC " + minutesAndSeconds(static_cast<std::int64_t>(shownSeconds(seconds)), true);
}

juce::String timeText(double seconds)
{
    // Rounds to nearest: 59.6 seconds shows 1:00.
    return minutesAndSeconds(std::llround(shownSeconds(seconds)), false);
}

juce::String versionText()
{
    return juce::String("Version ") + plugin::versionText;
}

juce::String confidenceText(const juce::String& confidence)
{
    const auto t = confidence.trim().toLowerCase();
    // Any text holding both words, such as medium-high, and exactly high give medium/high;
    // anything else unrecognised, empty included, is low.
    if ((t.contains("medium") && t.contains("high")) || t == "high")
        return "medium/high";
    if (t == "medium")
        return "medium";
    return "low";
}

} // namespace tambrelo
