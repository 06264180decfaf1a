#pragma once

#include "engine/analysis/CaptureAnalysis.h"
#include "engine/model/CancelCheck.h"
#include "engine/songmap/BarDecision.h"
#include "engine/songmap/SongMapBar.h"

#include <vector>

namespace tambrelo
{

// How far one analysis can be trusted, lowered by a fallback and by a warning.
struct SongMapConfidence
{
    float analysisConfidence = 0.0f;
    float sectionConfidence = 0.0f;
    float gridConfidence = 0.0f;
    float detailConfidence = 0.0f;
};

struct SongMap
{
    int bars = 0;
    bool usedFallback = false;
    bool hasWarning = false;
    SongMapConfidence confidence;
    std::vector<SongMapBar> songMapBars;   // one per bar
    std::vector<BarDecision> barDecisions; // one per entry of songMapBars
};

// One descriptor and one decision per analysed bar, each bar in the chosen section that holds
// it (bars past the sections take the last one). Reads the analysis's bars, flags and features,
// never its sections. Cancelled, it returns with the bars described and scored so far.
SongMap buildSongMap(const LocalAnalysisResult& analysis,
                     const std::vector<ArrangementSection>& chosenSections,
                     const CancelCheck& cancel = {});

SongMapConfidence songMapConfidence(const LocalAnalysisResult& analysis);

// Describes bar `bar` of `section`; without features the bar is assumed from the section.
SongMapBar describeBar(const ArrangementSection& section,
                       const std::vector<ArrangementSection>& chosenSections,
                       const LocalAnalysisResult& analysis, int bar, const BarFeatures* features);

// 0..1 through the bar's phrase: 8-bar phrases in sections aligned to and sized in eights,
// else 4-bar phrases, counted from the section's start.
float phrasePosition(const ArrangementSection& section, int bar);

// On a section's first and last bar: the larger energy step to a touching section (at least
// 0.18) plus a share for the edge; 0 on the bars between.
float transitionStrength(const std::vector<ArrangementSection>& chosenSections,
                         const ArrangementSection& section, int bar);

// The first section holding the bar, else the last section; null for an empty list.
const ArrangementSection* sectionForBarOrLast(const std::vector<ArrangementSection>& sections,
                                              int bar);

} // namespace tambrelo
