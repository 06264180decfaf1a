/*
 * Maps between fill style ids and their saved names by scanning the table, falling back to the
 * first row for anything unmatched.
 */
#include "processor/state/FillStyleTable.h"

namespace tambrelo
{

juce::String fillStyleToName(int id)
{
    for (const auto& entry : fillStyleTable)
        if (entry.id == id)
            return entry.name;
    return fillStyleTable.front().name;
}

int fillStyleFromName(const juce::String& text)
{
    // Trimmed, so " syncopated " still finds 1.
    const auto trimmed = text.trim();
    for (const auto& entry : fillStyleTable)
        if (trimmed.equalsIgnoreCase(entry.name))
            return entry.id;
    return fillStyleTable.front().id;
}

} // namespace tambrelo
