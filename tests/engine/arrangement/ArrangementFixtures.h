/*
 * Builds inputs for the arrangement tests: section specs become ArrangementSection lists indexed
 * by position, and arrangementOf turns them into empty bars planned and assigned to sections as
 * the builder does them, while reportText flattens a report into one string that can be compared.
 */
#pragma once

#include "engine/arrangement/PhrasePlan.h"
#include "engine/model/EngineRecords.h"

#include <initializer_list>
#include <string>

namespace tambrelo::test
{

// Energy defaults to 0.5, so most specs give only a label and a bar range.
struct SectionSpec
{
    const char* label;
    int startBar;
    int endBar;
    float energy = 0.5f;
};

inline ArrangementSection section(const char* label, int startBar, int endBar, float energy = 0.5f,
                                  int index = 0)
{
    ArrangementSection s;
    s.label = label;
    s.startBar = startBar;
    s.endBar = endBar;
    s.energy = energy;
    s.index = index;
    return s;
}

inline std::vector<ArrangementSection> sectionList(std::initializer_list<SectionSpec> specs)
{
    std::vector<ArrangementSection> sections;
    // Each section's index is its position in the list, read from the vector's size before the
    // push.
    for (const auto& spec : specs)
        sections.push_back(section(spec.label, spec.startBar, spec.endBar, spec.energy,
                                   static_cast<int>(sections.size())));
    return sections;
}

// An arrangement with the given sections and one empty bar per bar number, planned as the
// builder plans them.
inline DrumArrangement arrangementOf(std::initializer_list<SectionSpec> specs)
{
    DrumArrangement arrangement;
    arrangement.sections = sectionList(specs);
    // Bars run to the latest end of any section, so gaps between sections still get bars, each
    // assigned its section by sectionForBar.
    for (const auto& s : arrangement.sections)
        arrangement.totalBars = std::max(arrangement.totalBars, s.endBar);
    const auto plans = buildBarPlans(arrangement.sections, arrangement.totalBars);
    for (int b = 0; b < arrangement.totalBars; ++b)
    {
        const auto& s = sectionForBar(arrangement.sections, b);
        BarPattern bar;
        bar.barIndex = b;
        bar.sectionLabel = s.label;
        bar.sectionStart = s.startBar;
        bar.sectionEnd = s.endBar;
        bar.sectionEnergy = s.energy;
        bar.sectionIndex = s.index;
        bar.plan = plans[static_cast<std::size_t>(b)];
        arrangement.bars.push_back(bar);
    }
    return arrangement;
}

// The report's texts and its consistency (four decimals), one per line.
inline std::string reportText(const ArrangementReport& report)
{
    // juce::String(double, 4) prints four decimals, so a consistency of 1 reads as "1.0000".
    return (report.arrangementLine + "\n" + report.barGrid + "\n" + report.transitions + "\n" +
            report.repetition + "\n" + report.fills + "\n" + report.confidence + "\n" +
            juce::String(report.patternConsistency, 4))
        .toStdString();
}

} // namespace tambrelo::test
