#pragma once

#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"

#include <vector>

namespace tambrelo
{

// Whether a hit goes from the last bar before a "break" or "outro": off-backbeat snares, late
// toms and percussion (but never "tom_mid"), soft late closed hats.
bool removeFillAndOffGridHits(const DrumHit& hit);

// A "drop" or any section of energy 0.72 or more.
bool isHighEnergySection(const juce::String& canonicalLabel, float energy);

// The passes below run over a whole song, in this order, and edit only the bars' hits: removed
// hits keep the order of the rest, added hits go at the end of a bar's list. Cancelled, a pass
// stops at the bar it has reached.

// Clears the last bar before a "break" or "outro" of fills and off-grid strokes; letters "A"
// and "C" (or none) end it on one snare at step 14.
void calmBarBeforeBreakOrOutro(std::vector<BarPattern>& bars, const CancelCheck& cancel = {});

// Song-wide fill budget: fills survive only on phrase ends, dense fills close together shrink
// to one soft stroke, and a quiet build ends on a snare pickup at step 15.
void addBuildSnarePickups(std::vector<BarPattern>& bars, const CancelCheck& cancel = {});

// A high-energy section entered from a "break" gets a downbeat kick, and a backbeat with hats
// when its first bar keeps no time at all.
void anchorHighEnergyBackbeat(std::vector<BarPattern>& bars, const CancelCheck& cancel = {});

// Crashes stay only at section entries and strong phrase starts, at least eight bars apart; a
// "drop" entry that loses its crash gets an open hat instead.
void placeSectionCrashes(std::vector<BarPattern>& bars, const CancelCheck& cancel = {});

} // namespace tambrelo
