#pragma once

#include "engine/model/EngineRecords.h"

#include <map>
#include <set>
#include <vector>

namespace tambrelo
{

// These read the builder's normalised section list: sorted by startBar, canonical labels,
// endBar >= startBar + 1.

// True when at least half of the sections of eight bars or more start and end on the 8-bar grid.
bool prefersEightBarPhrases(const std::vector<ArrangementSection>& sections);

// One plan per bar: phrases restart at every section start and the last bar of a section always
// ends a phrase. Bars no section covers continue the grid at the end. Exactly totalBars long
// (none for totalBars <= 0); plan i belongs to bar i.
std::vector<BarPlan> buildBarPlans(const std::vector<ArrangementSection>& sections, int totalBars);

// The first section holding the bar, else the last section. sections must not be empty.
const ArrangementSection& sectionForBar(const std::vector<ArrangementSection>& sections, int bar);

// The bars just before each section change, except between two "break" sections.
std::set<int> collectSectionEndBars(const std::vector<ArrangementSection>& sections);

// "A".."D" per section startBar; touching sections of one kind never share a letter.
std::map<int, juce::String> assignVariantLetters(const std::vector<ArrangementSection>& sections);

} // namespace tambrelo
