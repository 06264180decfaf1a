#pragma once

#include "engine/model/CancelCheck.h"
#include "engine/model/EngineRecords.h"
#include "engine/songmap/BarDecision.h"

#include <vector>

namespace tambrelo
{

// Per bar, steered by its decision: thins or restores fills, removes or places crashes, softens
// hats and fills in calm or falling bars, and adds snare or tom pickups at phrase and section
// ends. Bars without a decision are passed over. Cancelled, it stops at the bar it reached.
void applySongMapTransitions(std::vector<BarPattern>& bars,
                             const std::vector<BarDecision>& decisions,
                             const CancelCheck& cancel = {});

} // namespace tambrelo
