#pragma once

#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"
#include "engine/preview/DecisionLookup.h"

#include <vector>

namespace tambrelo
{

// Lets the song map correct the section list before generation: a very loud build after a quiet
// passage becomes a drop, one-bar sections fold into a neighbour when the analysis is unsure,
// touching sections of one kind join, and the list is renumbered. Fewer than two sections or
// no decisions return the list as given. Cancelled, it returns a list only partly refined.
std::vector<ArrangementSection> refineSectionsWithSongMap(std::vector<ArrangementSection> sections,
                                                          const std::vector<BarDecision>& decisions,
                                                          const CancelCheck& cancel = {});

// A loud drop or build whose first bar the song map confirms with confidence and activity.
bool isDropOrBuildWithDecision(const DecisionLookup& decisions, const ArrangementSection& section);

// Both merge energies weighted by length (at least 1 bar each). `a` goes into `b`, which then
// starts where `a` started; labels and indices stay.
void mergeSectionIntoNext(const ArrangementSection& a, ArrangementSection& b);

// `b` goes into `a`, which then ends where `b` ended.
void mergeNextSectionInto(ArrangementSection& a, const ArrangementSection& b);

} // namespace tambrelo
