#pragma once

#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"

namespace tambrelo
{

// The words the report shows for a section kind: "Intro", "Verse", "Build", "Drop", "Break",
// "Outro", "Bridge"; any other kind reads "Verse".
juce::String sectionDisplayName(const juce::String& label);

// Kicks on the beats, snares on 4, 8 and 12, hats and ride on the eighths (by half step).
bool isCoreGridHit(const DrumHit& hit);

// Structure, phrase grid, transitions, repetition, fills, confidence and how much of each
// groove bar's core comes back at the same phrase place of its section. Cancelled, it returns
// an unfinished report.
ArrangementReport buildArrangementReport(const DrumArrangement& arrangement,
                                         const CancelCheck& cancel = {});

} // namespace tambrelo
