#pragma once

#include "engine/model/EngineRecords.h"
#include "engine/style/StyleProfile.h"

namespace tambrelo
{

// A behaviour control 0..10 as 0..1 (anything not above 0, NaN included, is 0).
float controlUnit(float control) noexcept;

// SPACE thins breaks, MOVEMENT thins and softens percussion, TIGHTNESS keeps only gridded kicks
// and loud snares at its top end; then the style's dynamics and the outro's softer cymbals.
// Survivors keep their input order. Per-hit choices are keyed on the hit's input position.
HitList applyControlsToHits(HitList hits, const juce::String& canonicalLabel,
                            const StyleProfile& profile, const DspControls& controls);

// Moves each hit slightly off the grid and varies its velocity within its layer (soft, normal,
// loud), keyed on the bar, the section, the style and the hit's position in the list.
HitList humanizeHits(HitList hits, const ArrangementSection& section, int bar,
                     const StyleProfile& profile);

} // namespace tambrelo
