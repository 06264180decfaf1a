/*
 * Converts between the editor's widgets and the processor's values. It maps feel chooser ids to
 * style ids through feelTable, fill-style box ids to fill-style table rows, and the knobs' 0..10
 * range to -10..10 display text. Unknown inputs fall back to the default feel, the first fill row
 * or box id 1, so no lookup fails.
 */
#include "editor/window/ControlMapping.h"

#include "engine/model/NumberText.h"
#include "engine/model/Numeric.h"
#include "processor/state/FillStyleTable.h"

#include <algorithm>
#include <cmath>

namespace tambrelo
{
namespace
{

constexpr double knobCentre = 5.0;
constexpr double knobScale = 2.0; // 0..10 is shown as -10..10
constexpr double knobMinimum = 0.0;
constexpr double knobMaximum = 10.0;
constexpr double displayLimit = 10.0;

const FeelEntry* findFeelById(int feelId)
{
    for (const auto& entry : feelTable)
        if (entry.id == feelId)
            return &entry;
    return nullptr;
}

} // namespace

juce::String styleIdForFeelId(int feelId)
{
    if (const auto* entry = findFeelById(feelId))
        return entry->styleId;
    // An unknown id recurses once with defaultFeelId, which is in feelTable, so the recursion
    // always ends.
    return styleIdForFeelId(defaultFeelId);
}

int feelIdForStyle(const juce::String& styleId)
{
    const auto key = styleId.toLowerCase();
    for (const auto& entry : feelTable)
        if (key == entry.styleId)
            return entry.id;
    return defaultFeelId;
}

juce::String feelCaptionForStyle(const juce::String& styleId)
{
    // feelIdForStyle only returns ids present in feelTable, so this lookup always finds an entry.
    return findFeelById(feelIdForStyle(styleId))->caption;
}

juce::String feelCaptionForId(int feelId)
{
    return feelCaptionForStyle(styleIdForFeelId(feelId));
}

int fillStyleRow(int boxId)
{
    const int rows = static_cast<int>(fillStyleTable.size());
    // A combo box with nothing chosen reports id 0, which lands here on row 0.
    return boxId >= 1 && boxId <= rows ? boxId - 1 : 0;
}

int fillBoxIdForStyle(int fillStyle)
{
    for (size_t row = 0; row < fillStyleTable.size(); ++row)
        if (fillStyleTable[row].id == fillStyle)
            return static_cast<int>(row) + 1;
    return 1;
}

juce::String fillStyleCaption(int fillStyle)
{
    for (const auto& row : fillStyleTable)
        if (row.id == fillStyle)
            return row.caption;
    return fillStyleTable[0].caption;
}

juce::String knobTextFromValue(double value)
{
    // Example: 7.5 becomes (7.5 - 5) * 2 = 5, written with one decimal. Inputs outside 0..10 are
    // pinned to -10 or 10.
    const double shown = std::clamp((value - knobCentre) * knobScale, -displayLimit, displayLimit);
    return decimalText(shown, 1);
}

double knobValueFromText(const juce::String& text)
{
    // getDoubleValue reads the leading number and gives 0 when there is none.
    const double shown = text.trim().getDoubleValue();
    // This is the inverse of knobTextFromValue: "-4" gives -4 / 2 + 5 = 3. Text without a number
    // reads as 0 and lands on the centre, 5.
    return std::clamp(shown / knobScale + knobCentre, knobMinimum, knobMaximum);
}

juce::String formatKnobDisplayValue(float value)
{
    constexpr float wholeTolerance = 0.05f;
    const float limit = static_cast<float>(displayLimit);
    const float shown = std::clamp(
        (value - static_cast<float>(knobCentre)) * static_cast<float>(knobScale), -limit, limit);
    const int whole = roundHalfAway(shown);
    // Example: 7.0 gives shown = 4.0, which is whole and positive, so the result is "+4". 6.3
    // gives 2.6, which is more than 0.05 from a whole number, so it is written with one decimal
    // and a "+".
    const bool isWhole = std::abs(shown - static_cast<float>(whole)) < wholeTolerance;

    // The sign goes with the number written: 5.01 shows as "0", not "+0".
    const juce::String number = isWhole ? juce::String(whole) : decimalText(shown, 1);
    const bool positive = isWhole ? whole > 0 : shown > 0.0f;
    return positive ? "+" + number : number;
}

juce::String behaviourSummaryText(const DspControls& c)
{
    return "SPACE " + formatKnobDisplayValue(c.breakSensitivity) + " / RISE " +
           formatKnobDisplayValue(c.buildSensitivity) + " / IMPACT " +
           formatKnobDisplayValue(c.dropSensitivity) + " / MOVEMENT " +
           formatKnobDisplayValue(c.creativity) + " / TIGHTNESS " +
           formatKnobDisplayValue(c.stability) + " / FILLS " +
           formatKnobDisplayValue(c.fillFrequency) + " / " + fillStyleCaption(c.fillStyle);
}

} // namespace tambrelo
