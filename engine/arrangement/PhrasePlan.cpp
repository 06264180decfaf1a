/*
 * Turns the builder's sorted section list into per-bar phrase plans, the set of bars that end a
 * section, and one variant letter per section. prefersEightBarPhrases picks an 8- or 4-bar phrase
 * length, and buildBarPlans uses it for every bar. phraseIndex counts up across the whole song, so
 * each section and each full phrase inside it gets a new number. The functions share no state and
 * each reads the list on its own.
 */
#include "engine/arrangement/PhrasePlan.h"

#include "engine/model/TextHash.h"
#include "engine/model/VariantLetters.h"

#include <algorithm>
#include <cstdint>

namespace tambrelo
{
namespace
{
constexpr int longPhraseBars = 8;
constexpr int shortPhraseBars = 4;

// In 64 bits, so endBar - startBar cannot overflow int for extreme bar numbers.
std::int64_t lengthOf(const ArrangementSection& section)
{
    return static_cast<std::int64_t>(section.endBar) - section.startBar;
}

// A bar ends its phrase on the phrase's last position or on its section's last bar. With length 4,
// position 3 ends the phrase, and position 1 ends it too when the section stops there.
BarPlan makePlan(int phraseIndex, int position, int phraseLength, bool lastOfSection)
{
    BarPlan plan;
    plan.phraseIndex = phraseIndex;
    plan.positionInPhrase = position;
    plan.phraseLength = phraseLength;
    plan.phraseStart = position == 0;
    plan.phraseEnd = position == phraseLength - 1 || lastOfSection;
    return plan;
}
} // namespace

// Sections shorter than eight bars are not counted, and with none left the answer is false.
// Example: 8 bars at 0, 12 at 8 and 16 at 20 give one fitting section of three; 2 < 3, so phrases
// are 4 bars.
bool prefersEightBarPhrases(const std::vector<ArrangementSection>& sections)
{
    int longSections = 0;
    int fitting = 0;
    for (const auto& section : sections)
    {
        const auto length = lengthOf(section);
        if (length < longPhraseBars)
            continue;
        ++longSections;
        if (section.startBar % longPhraseBars == 0 && length % longPhraseBars == 0)
            ++fitting;
    }
    return longSections > 0 && 2 * fitting >= longSections;
}

std::vector<BarPlan> buildBarPlans(const std::vector<ArrangementSection>& sections, int totalBars)
{
    const int phraseLength = prefersEightBarPhrases(sections) ? longPhraseBars : shortPhraseBars;
    // A zero or negative totalBars asks for no plans.
    const auto wanted = static_cast<std::size_t>(std::max(totalBars, 0));
    std::vector<BarPlan> plans;
    plans.reserve(wanted);

    // Only the first totalBars plans are ever read, so overlapping sections stop adding once
    // the list is full: the work stays bounded by the song, not by the overlaps.
    int phraseIndex = 0;
    for (const auto& section : sections)
    {
        if (plans.size() >= wanted)
            break;
        // A section starting past the song starts at totalBars, so it adds no bars but still takes
        // a phrase number below.
        const int start = std::clamp(section.startBar, 0, std::max(totalBars, 0));
        if (section.endBar >= start)
        {
            const int end = std::min(section.endBar, totalBars);
            for (int bar = start; bar < end && plans.size() < wanted; ++bar)
            {
                // Position counts from the section's own start. Example: with 4-bar phrases, a
                // section at bar 10 gives positions 0..3 for bars 10..13, and bar 14 starts the
                // next phraseIndex.
                const int position = (bar - start) % phraseLength;
                if (position == 0 && bar != start)
                    ++phraseIndex;
                plans.push_back(makePlan(phraseIndex, position, phraseLength, bar == end - 1));
            }
        }
        // Taken even when the section added no bars, so the next section never shares a phrase
        // number with this one.
        ++phraseIndex;
    }

    // Bars past every section take their position from the absolute bar number, and only the
    // phrase length ends their phrases.
    while (plans.size() < wanted)
    {
        const int position = static_cast<int>(plans.size() % phraseLength);
        plans.push_back(makePlan(phraseIndex, position, phraseLength, false));
    }
    return plans;
}

// Linear search that returns the earliest match. back() needs a non-empty list.
const ArrangementSection& sectionForBar(const std::vector<ArrangementSection>& sections, int bar)
{
    for (const auto& section : sections)
        if (section.startBar <= bar && bar < section.endBar)
            return section;
    return sections.back();
}

// Example: sections starting at 0, 8 and 16 give {7, 15}. The first section adds nothing, and a
// later section starting at bar 0 would give -1, which is skipped.
std::set<int> collectSectionEndBars(const std::vector<ArrangementSection>& sections)
{
    std::set<int> ends;
    for (std::size_t i = 1; i < sections.size(); ++i)
    {
        const auto barBefore = static_cast<std::int64_t>(sections[i].startBar) - 1;
        const bool betweenBreaks = sections[i].label == "break" && sections[i - 1].label == "break";
        if (barBefore >= 0 && !betweenBreaks)
            ends.insert(static_cast<int>(barBefore));
    }
    return ends;
}

// Only the previous section is compared, so sections that do not touch may share a letter. The map
// is keyed by startBar, so a repeated start keeps the last section's letter. Example: two adjacent
// "verse" sections that hash to variant 2 get 2 and 3.
std::map<int, juce::String> assignVariantLetters(const std::vector<ArrangementSection>& sections)
{
    std::map<int, juce::String> letterByStart;
    juce::String previousLabel;
    int previousVariant = -1;
    for (const auto& section : sections)
    {
        int variant = sectionVariantHash(section);
        if (section.label == previousLabel && variant == previousVariant)
            variant = (variant + 1) % variantLetterCount;
        letterByStart[section.startBar] = variantLetterAt(variant);
        previousLabel = section.label;
        previousVariant = variant;
    }
    return letterByStart;
}

} // namespace tambrelo
