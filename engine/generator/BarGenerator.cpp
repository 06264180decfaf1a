#include "engine/generator/BarGenerator.h"

#include "engine/lanes/FillPatterns.h"
#include "engine/lanes/GroovePatterns.h"
#include "engine/model/HitLists.h"
#include "engine/model/Numeric.h"
#include "engine/model/SectionLabels.h"
#include "engine/model/TextHash.h"
#include "engine/model/VariantLetters.h"
#include "engine/passes/FillVocabulary.h"
#include "engine/shaping/HitShaping.h"

#include <algorithm>
#include <cstdint>

namespace tambrelo
{

namespace
{
// FILLS thresholds of the fill decision.
constexpr float fillsOff = 0.03f;
constexpr float fillsOnOddBars = 0.66f;
constexpr float fillsEveryFourth = 0.18f;
constexpr float fillsOnLastBar = 0.42f;

// FILLS scales a placed fill from 0.65 (control 0) to 1.30 (control 10).
constexpr float fillVelocityBase = 0.65f;
constexpr float fillVelocitySpan = 0.65f;

// Build sections move from verse hats to build hats to drop hats as they rise.
constexpr float buildVerseHatsBelow = 0.34f;
constexpr float buildBuildHatsBelow = 0.67f;
constexpr float buildPickupsAbove = 0.55f;

// Outros drop their kicks, then snares and percussion, then thin the hats as they fade.
constexpr float outroKicksBelow = 0.42f;
constexpr float outroSnaresBelow = 0.28f;
constexpr float outroPercBelow = 0.34f;
constexpr float outroHatsBelow = 0.67f;

constexpr float introEndKickStep = 12.0f;
constexpr int introEndKickVelocity = 78;

constexpr float calmSnareStep = 14.0f;
constexpr int calmSnareVelocity = 68;

// Bars 6 and 7 of the song always get the tail accent, so the first phrase turns audibly.
constexpr int firstTurnBars[] = {6, 7};

void append(HitList& hits, const HitList& more)
{
    hits.insert(hits.end(), more.begin(), more.end());
}

struct BarContext
{
    juce::String label;
    int offset = 0;
    int length = 1;
    float fraction = 0.0f;
    int variantIndex = 0;
    int seed = 0;
    int fillSeed = 0;
};

// The grooves of the bar by section kind, and the section text of its description.
HitList coreHits(const BarContext& c, const ArrangementSection& section, int bar,
                 const StyleProfile& profile, const DspControls& controls, const BarPlan& plan,
                 juce::String& sectionText)
{
    const auto& style = profile.style;
    const int vi = c.variantIndex;
    HitList hits;

    if (c.label == "intro")
    {
        sectionText = "intro airy ticks";
        hits = makeHatPattern(style, "sparse", c.seed);
        if (c.length > 1 && c.offset == c.length - 1 && c.seed % 2 != 0)
            hits.push_back({"kick", introEndKickStep, 2, introEndKickVelocity, false});
    }
    else if (c.label == "break")
    {
        sectionText = "break silence";
    }
    else if (c.label == "build")
    {
        sectionText = "build rising hats";
        const char* hatMode = c.fraction < buildVerseHatsBelow   ? "verse"
                              : c.fraction < buildBuildHatsBelow ? "build"
                                                                 : "drop";
        hits = makeBuildKicks(c.fraction, c.seed);
        append(hits, makeHatPattern(style, hatMode, c.seed));
        append(hits, markAsFill(makePercTomFill(c.offset, c.seed)));
        if (style != "acoustic")
        {
            // On the last bar of a longer build both lists apply, so its pickup snares double.
            if (c.fraction > buildPickupsAbove)
                append(hits, markAsFill(makeSnarePickups(c.fraction)));
            if (c.offset == c.length - 1)
                append(hits, markAsFill(makeSnarePickups(1.0f)));
        }
    }
    else if (c.label == "drop")
    {
        sectionText = "drop full energy";
        hits = makeKickPattern(style, vi);
        append(hits, makeSnarePattern(style, vi));
        append(hits, makeHatPattern(style, "drop", vi));
        hits.push_back(makeCrashHit(bar, section.startBar));
        if (plan.phraseEnd)
            append(hits, markAsFill(makeTomPercFill(c.fillSeed)));
        append(hits, makePercPattern(c.label, 0, vi, controls));
    }
    else if (c.label == "outro")
    {
        sectionText = "outro reduction";
        if (c.fraction < outroKicksBelow)
            hits = makeKickPattern(style, c.seed);
        if (c.fraction < outroSnaresBelow)
            append(hits, makeSnarePattern(style, c.seed));
        append(hits,
               makeHatPattern(style, c.fraction < outroHatsBelow ? "outro" : "sparse", c.seed));
        if (c.fraction < outroPercBelow)
            append(hits, makePercPattern(c.label, c.offset, c.seed, controls));
    }
    else
    {
        // "verse-variant" lifts the verse; every other label plays the verse foundation.
        const bool lifted = c.label == "verse-variant";
        sectionText = lifted ? "verse variant lift" : "verse foundation";
        hits = makeKickPattern(style, vi);
        append(hits, makeSnarePattern(style, vi));
        append(hits, makeHatPattern(style, lifted ? "verse-variant" : "verse", vi));
        if (plan.phraseEnd)
            append(hits, markAsFill(makeSnareFill(c.fillSeed, lifted)));
        append(hits, makePercPattern(c.label, 0, vi, controls));
    }
    return hits;
}
} // namespace

bool shouldPlaceFill(const juce::String& canonicalLabel, int offset, int length, bool sectionEnd,
                     const DspControls& controls)
{
    if (canonicalLabel == "intro" || canonicalLabel == "break")
        return sectionEnd;
    if (sectionEnd)
        return true;

    const float f = controlUnit(controls.fillFrequency);
    const bool outro = canonicalLabel == "outro";
    if (f <= fillsOff)
        return false;
    if (f >= fillsOnOddBars && length >= 2 && offset % 2 != 0)
        return !outro;
    if (length >= 4 && offset % 4 == 3)
        return !outro && f >= fillsEveryFourth;
    if (f >= fillsOnLastBar && offset == length - 1)
        return !outro;
    return false;
}

GeneratedBar generateBar(const ArrangementSection& section, int bar, bool sectionEnd,
                         const StyleProfile& profile, const juce::String& variantLetter,
                         const juce::String& nextLabel, const DspControls& controls,
                         const BarPlan& plan)
{
    BarContext c;
    c.label = canonicalSectionName(section.label);
    // In 64 bits and held to the int range, so a section starting near the lowest bar number
    // cannot overflow.
    c.offset = clampedToInt(std::max<std::int64_t>(0, std::int64_t{bar} - section.startBar));
    c.length =
        clampedToInt(std::max<std::int64_t>(1, std::int64_t{section.endBar} - section.startBar));
    c.fraction = static_cast<float>(c.offset) / static_cast<float>(std::max(1, c.length - 1));
    c.variantIndex = variantLetterIndex(variantLetter);
    c.seed = clampedToInt(std::int64_t{c.offset} + c.variantIndex);
    c.fillSeed = plan.phraseIndex + c.variantIndex;

    const auto next = canonicalSectionName(nextLabel);
    const bool beforeBreakOrOutro = sectionEnd && (next == "break" || next == "outro");
    const bool evenVariant = c.variantIndex % 2 == 0;

    juce::String sectionText;
    auto hits = coreHits(c, section, bar, profile, controls, plan, sectionText);

    const bool placeFill = shouldPlaceFill(c.label, c.offset, c.length, sectionEnd, controls) &&
                           !(c.label == "break" && next == "break");

    if (placeFill && !beforeBreakOrOutro)
    {
        auto fill = markAsFill(makeFill(c.label, c.seed, nextLabel, profile));
        if (!sectionEnd && plan.phraseEnd)
            shapeFillEnding(fill, 0.0f, true);
        append(hits, scaleVelocities(std::move(fill),
                                     controlUnit(controls.fillFrequency) * fillVelocitySpan +
                                         fillVelocityBase));
    }

    // Before a break or outro the bar calms down: fill-like strokes go and even variants end on
    // one fill snare at step 14. (A snare a placed fill would add there is itself a fill hit, so
    // it would be removed and added again: the same single snare.)
    if (beforeBreakOrOutro)
    {
        hits.erase(std::remove_if(hits.begin(), hits.end(), isFillHit), hits.end());
        if (evenVariant)
            hits.push_back({"snare", calmSnareStep, 1, calmSnareVelocity, true});
    }

    const bool firstTurn = std::find(std::begin(firstTurnBars), std::end(firstTurnBars), bar) !=
                           std::end(firstTurnBars);
    if (c.label != "break" && (hits.empty() || firstTurn))
        append(hits, makeBarTailAccent(c.label, c.seed, profile));

    hits = applyControlsToHits(std::move(hits), c.label, profile, controls);
    hits = humanizeHits(std::move(hits), section, bar, profile);

    GeneratedBar generated;
    generated.description = sectionText + " / " + variantLetter;
    generated.patternId = patternKeyText(section, bar, profile.style, juce::String());
    generated.variantLetter = variantLetter;
    generated.hits = std::move(hits);
    return generated;
}

} // namespace tambrelo
