#pragma once

#include "engine/model/EngineRecords.h"

#include <vector>

namespace tambrelo
{

// Labels each bar from its normalised energy (0..1) and joins equal neighbours into
// contiguous sections covering bars 0..energies.size(). Reads only the first three controls.
std::vector<ArrangementSection> labelBarsIntoSections(const std::vector<float>& energies,
                                                      const DspControls& controls);

// First section "intro", last "outro", then makes sure a "drop", a "break" and a "build" exist.
void relabelSectionEdges(std::vector<ArrangementSection>& sections, int bars);

// Gives the label to the inner section with the highest (or lowest) energy, unless some
// section already carries it. Drops and breaks are never relabelled; ties go to the earlier.
void assignExtremeSectionLabel(std::vector<ArrangementSection>& sections, const juce::String& label,
                               bool highest);

bool hasSectionLabel(const std::vector<ArrangementSection>& sections, const juce::String& label);

// Joins touching sections of equal label (length-weighted energy) and renumbers `index`.
void mergeAdjacentSections(std::vector<ArrangementSection>& sections);

// The fixed intro/build/drop/break/outro structure spread over `bars` bars (at least one).
std::vector<ArrangementSection> makeDurationStructure(int bars);

// The 24-bar arrangement used when an analysis yields no sections.
std::vector<ArrangementSection> makeDefaultArrangement();

} // namespace tambrelo
