#pragma once

#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"
#include "engine/songmap/BarDecision.h"

#include <vector>

namespace tambrelo
{

// Empties bars that the song map marks as sparse and keeps the silence going until a strong
// section entry, the first bar of another section that is not sparse, or the second of two
// active bars in a row. Bars without a decision keep their hits and leave the state alone.
// Cancelled, it stops at the bar it reached.
void applySongMapSilencePass(std::vector<BarPattern>& bars,
                             const std::vector<BarDecision>& decisions,
                             const CancelCheck& cancel = {});

// The bar opens a groove section with a confident, active decision and enough energy.
bool isStrongSectionEntry(const BarPattern& bar, const BarDecision& decision);

// The song map hears next to nothing in this bar.
bool isSparseDecisionBar(const BarPattern& bar, const BarDecision& decision);

} // namespace tambrelo
