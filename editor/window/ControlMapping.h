#pragma once

#include "engine/model/EngineRecords.h"

#include <juce_core/juce_core.h>

namespace tambrelo
{

// The feel chooser's items: id 1..6 with the style id sent to the processor and the caption.
struct FeelEntry
{
    int id;
    const char* styleId;
    const char* caption;
};

constexpr FeelEntry feelTable[] = {
    {1, "pop", "CLEAN POP"},    {2, "edm", "HOUSE FLOW"},       {3, "house", "CLUB DRIVE"},
    {4, "trap", "TRAP BOUNCE"}, {5, "acoustic", "ORGANIC KIT"}, {6, "synthpop", "SYNTHPOP"},
};

// The item shown for a style id that is none of the six.
constexpr int defaultFeelId = 2;

// "edm" for an id outside 1..6.
juce::String styleIdForFeelId(int feelId);

// The id of a style id compared after lower-casing (not trimmed); 2 when none matches.
int feelIdForStyle(const juce::String& styleId);

juce::String feelCaptionForStyle(const juce::String& styleId);
juce::String feelCaptionForId(int feelId);

// The fill-style chooser: box id n stands for row n - 1 of the fill-style table.
int fillStyleRow(int boxId);
int fillBoxIdForStyle(int fillStyle);

// The caption of the fill style's row; "ROLLS" when it has none.
juce::String fillStyleCaption(int fillStyle);

// A knob's 0..10 value shown as -10..10 with one decimal, and back.
juce::String knobTextFromValue(double value);
double knobValueFromText(const juce::String& text);

// The same scale for display: whole numbers without decimals, "+" for positive values.
juce::String formatKnobDisplayValue(float value);

// "SPACE 0 / RISE +4 / ... / FILLS 0 / ROLLS".
juce::String behaviourSummaryText(const DspControls& controls);

} // namespace tambrelo
