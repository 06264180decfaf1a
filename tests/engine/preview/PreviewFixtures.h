/*
 * Inline builders and queries shared by the preview tests. They make empty bars laid out section
 * by section, decisions for given bars, single hits, and lookups of hits by lane and step.
 */
#pragma once

#include "engine/model/EngineRecords.h"
#include "engine/songmap/BarDecision.h"

#include <vector>

namespace tambrelo::test
{

// One bar of a section [start, end) with no hits; phrase ends every four bars from the start.
inline BarPattern makeBar(int barIndex, const juce::String& label, int start, int end,
                          float energy = 0.5f)
{
    BarPattern bar;
    bar.barIndex = barIndex;
    bar.sectionLabel = label;
    bar.sectionStart = start;
    bar.sectionEnd = end;
    bar.sectionEnergy = energy;
    bar.variantLetter = "A";
    bar.plan.phraseLength = 4;
    // Phrase position counts from the section's start, not from bar 0. Bar 6 in a section starting
    // at 4 is position 2 of phrase 0, neither a phrase start nor a phrase end.
    bar.plan.positionInPhrase = (barIndex - start) % 4;
    bar.plan.phraseIndex = (barIndex - start) / 4;
    bar.plan.phraseStart = bar.plan.positionInPhrase == 0;
    bar.plan.phraseEnd = bar.plan.positionInPhrase == 3;
    return bar;
}

// Bars for consecutive sections given as {label, length}.
inline std::vector<BarPattern> makeBars(std::initializer_list<std::pair<const char*, int>> sections,
                                        float energy = 0.5f)
{
    std::vector<BarPattern> bars;
    int start = 0;
    for (const auto& [label, length] : sections)
    {
        for (int i = 0; i < length; ++i)
            bars.push_back(makeBar(start + i, label, start, start + length, energy));
        start += length;
    }
    return bars;
}

inline BarDecision makeDecision(int barIndex, float confidence)
{
    BarDecision d;
    d.barIndex = barIndex;
    d.decisionConfidence = confidence;
    return d;
}

// The same decision for bars 0 .. count - 1.
inline std::vector<BarDecision> decisionsForBars(int count, const BarDecision& pattern)
{
    std::vector<BarDecision> decisions;
    for (int i = 0; i < count; ++i)
    {
        // Each copy keeps all the pattern's scores and changes only the bar index.
        auto d = pattern;
        d.barIndex = i;
        decisions.push_back(d);
    }
    return decisions;
}

inline DrumHit hit(const char* lane, float step, int velocity = 90, bool isFill = false)
{
    // The third field is always 1 here; lane, step, velocity and fill flag come from the
    // arguments.
    return {lane, step, 1, velocity, isFill};
}

inline bool hasHit(const HitList& hits, const char* lane, float step)
{
    // Steps are compared with exact float equality, so only a hit at exactly that step matches.
    for (const auto& h : hits)
        if (h.lane == lane && h.step == step)
            return true;
    return false;
}

inline int countLane(const HitList& hits, const char* lane)
{
    int n = 0;
    for (const auto& h : hits)
        n += h.lane == lane ? 1 : 0;
    return n;
}

} // namespace tambrelo::test
