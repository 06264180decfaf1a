#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace tambrelo
{

// The fill styles by id: the name is what the saved state holds, the caption what the editor's
// chooser shows.
struct FillStyleEntry
{
    int id;
    const char* name;
    const char* caption;
};

constexpr std::array<FillStyleEntry, 5> fillStyleTable{{
    {0, "Classic", "ROLLS"},
    {1, "Syncopated", "BOUNCE"},
    {2, "Tom Fill", "TOM FILL"},
    {3, "Snare Build", "SNARE BUILD"},
    {4, "Drum Stop", "DRUM STOP"},
}};

// The name of the id; "Classic" for an id that has no row.
juce::String fillStyleToName(int id);

// The id whose name equals the trimmed text, ignoring case; 0 when none does.
int fillStyleFromName(const juce::String& text);

} // namespace tambrelo
