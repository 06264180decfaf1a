/*
 * Turns each song-map bar into a BarDecision using fixed weighted sums of its clamped features,
 * position and confidences. Three helper scores come first: the section kind's expected energy,
 * the peak test and the sparse weight. Restraint is then set, and fill and crash chances read it.
 * The target activity reads all of these, so the order of assignments in scoreBarDecision matters.
 * scoreBarDecisions only loops over the bars, checking for cancellation before each one.
 */
#include "engine/songmap/BarDecisionScores.h"

#include "engine/model/Numeric.h"

#include <algorithm>
#include <cmath>

namespace tambrelo
{
namespace
{

// Raw positions at or below this are a section's first bar.
constexpr float sectionStartPosition = 0.01f;
constexpr float latePhrase = 0.65f;
constexpr float phraseTurnaround = 0.74f;
// Past this, crash chance drops. That is every bar after the first in a 4-bar phrase, and every
// bar from the third on in an 8-bar phrase.
constexpr float pastPhraseStart = 0.2f;
constexpr float strongTransition = 0.55f;
constexpr float peakRestraintLimit = 0.58f;

// Section kinds as the kind energy and the peak rule read them: trimmed, lower case, '_' and
// ' ' as '-'.
juce::String kindOf(const juce::String& label)
{
    // " Verse_Variant" becomes "verse-variant".
    return label.trim().toLowerCase().replaceCharacter('_', '-').replaceCharacter(' ', '-');
}

// The four confidences are averaged as they stand; only the mean is pulled into 0..1.
float meanConfidence(const SongMapBar& bar)
{
    return clampUnit(
        (bar.confidence + bar.sectionConfidence + bar.gridConfidence + bar.detailConfidence) /
        4.0f);
}

} // namespace

float clampSigned(float x) noexcept
{
    return std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
}

// A build halfway through gives 0.63 and an outro's last bar gives 0.26. Kinds not listed, plain
// "verse" among them, give 0.5.
float sectionKindEnergy(const juce::String& label, float positionInSection)
{
    const auto kind = kindOf(label);
    const float x = positionInSection;
    if (kind == "intro")
        return clampUnit(0.28f + 0.18f * x);
    if (kind == "build")
        return clampUnit(0.48f + 0.3f * x);
    if (kind == "drop")
        return 0.82f;
    if (kind == "break")
        return 0.22f;
    if (kind == "outro")
        return clampUnit(0.42f - 0.16f * x);
    if (kind == "verse-variant")
        return 0.58f;
    return 0.5f;
}

bool isPeakBar(const SongMapBar& bar)
{
    const auto kind = kindOf(bar.label);
    if (kind != "drop" && kind != "build" && kind != "verse" && kind != "verse-variant")
        return false;
    // The position is read raw, and a one-bar section is described at position 1, so only a
    // section of two or more bars has a peak bar.
    if (!(bar.positionInSection <= sectionStartPosition) || meanConfidence(bar) < 0.5f)
        return false;
    if (clampUnit(bar.energy) < 0.42f || clampUnit(bar.lowBand) < 0.24f ||
        clampUnit(bar.motion) < 0.24f)
        return false;
    return bar.transitionStrength >= 0.28f || bar.sectionEnergy >= 0.65f;
}

float sparseBarWeight(const SongMapBar& bar)
{
    // Low confidence returns 0 before any feature test, so even a silent bar in an untrusted
    // analysis is not sparse.
    if (meanConfidence(bar) < 0.46f)
        return 0.0f;

    const float energy = clampUnit(bar.energy);
    const float lowBand = clampUnit(bar.lowBand);
    const float motion = clampUnit(bar.motion);
    const float density = clampUnit(bar.density);
    const float brightness = clampUnit(bar.brightness);
    const bool quiet = energy <= 0.1f && lowBand <= 0.1f;
    const bool faint = energy <= 0.12f && lowBand <= 0.08f && motion <= 0.28f;

    const bool silent = bar.sectionEnergy <= 0.18f && energy <= 0.08f && lowBand <= 0.06f &&
                        motion <= 0.18f && density <= 0.08f && brightness <= 0.08f;
    if (silent)
        return 1.0f;

    // The labels are compared as they stand (the song map hands over canonical ones).
    const bool edge = bar.label == "intro" || bar.label == "outro";
    const bool sparseSection =
        bar.label == "break" || (edge && (bar.sectionEnergy <= 0.22f || quiet || faint));
    if (sparseSection && (quiet || faint || (density <= 0.1f && brightness <= 0.1f)))
        return 1.0f;

    // An intro of section energy 0.5 with energy 0.15, low band 0.1 and motion 0.3 is neither
    // quiet, faint nor a sparse section, and lands here at 0.72.
    if (edge && energy <= 0.16f && lowBand <= 0.12f)
        return 0.72f;
    return 0.0f;
}

BarDecision scoreBarDecision(const SongMapBar& bar, bool usedFallback, bool hasWarning)
{
    const float pos = clampUnit(bar.positionInSection);
    const float ts = clampUnit(bar.transitionStrength);
    const float sectionEnergy = clampUnit(bar.sectionEnergy);
    const float energy = clampUnit(bar.energy);
    const float motion = clampUnit(bar.motion);
    const float lowBand = clampUnit(bar.lowBand);
    const float density = clampUnit(bar.density);
    const float brightness = clampUnit(bar.brightness);
    const float repetition = clampUnit(bar.repetitionWeight);
    const float confidence = meanConfidence(bar);

    const bool sectionStart = bar.positionInSection <= sectionStartPosition;
    const float kind = sectionKindEnergy(bar.label, bar.positionInSection);
    const bool peak = isPeakBar(bar);
    const float sparse = sparseBarWeight(bar);
    // True on a section's last two bars.
    const bool nearEnd = bar.barsToSectionEnd <= 1;

    BarDecision d;
    d.barIndex = bar.barIndex;
    d.sectionIntensity = clampUnit(0.62f * sectionEnergy + 0.28f * kind + 0.1f * pos);
    d.transitionPressure = clampUnit(0.28f * pos + 0.42f * ts + (nearEnd ? 0.18f : 0.0f) +
                                     (bar.phrasePosition >= latePhrase ? 0.12f : 0.0f));
    d.grooveStability = clampUnit(0.55f * repetition + 0.25f * (1.0f - std::abs(lowBand - motion)) +
                                  0.1f * lowBand + 0.1f * motion);

    // Density 0.5 and brightness 0.3 give 0.36 + 0.06 + 0.03 = 0.45; a sparse weight of 1 adds
    // 0.72 more.
    d.restraint =
        clampUnit(std::max(0.68f * brightness, 0.72f * density) + 0.12f * density +
                  0.1f * brightness + (confidence < 0.55f ? 0.1f : 0.0f) + 0.72f * sparse);
    // Applied after the sparse term, so a peak bar's restraint never exceeds 0.58.
    if (peak)
        d.restraint = std::min(d.restraint, peakRestraintLimit);

    d.fillChance = clampUnit((nearEnd ? 0.22f : 0.0f) +
                             (bar.phrasePosition >= phraseTurnaround ? 0.36f : 0.04f) + 0.24f * ts +
                             0.12f * d.transitionPressure - 0.1f * d.restraint - 0.35f * sparse);

    d.crashChance = clampUnit(ts * (bar.transitionStrength >= strongTransition ? 0.42f : 0.18f) +
                              (sectionStart ? 0.42f : 0.0f) -
                              (bar.phrasePosition > pastPhraseStart ? 0.18f : 0.0f) -
                              0.08f * d.restraint - 0.4f * sparse + (peak ? 0.18f : 0.0f));

    d.targetActivity = clampUnit(0.5f * d.sectionIntensity + 0.2f * d.transitionPressure +
                                 0.15f * d.fillChance + 0.12f * d.crashChance +
                                 0.03f * d.grooveStability - 0.22f * d.restraint - 0.62f * sparse);
    if (peak)
        d.targetActivity =
            std::max(d.targetActivity, clampUnit(0.38f + 0.24f * energy + 0.18f * lowBand +
                                                 0.12f * motion + 0.12f * ts));

    d.measuredEnergy = energy;
    // Positive when the bar should be busier than it measured.
    d.activityDelta = clampSigned(d.targetActivity - d.measuredEnergy);

    const float anchor =
        clampUnit(0.55f + 0.2f * ts +
                  (bar.phrasePosition >= phraseTurnaround || sectionStart ? 0.12f : 0.0f));
    const float agreement = clampUnit(1.0f - std::abs(d.sectionIntensity - d.targetActivity));
    // Fallback and warning lower this twice: once here and once through the confidences they
    // already lowered in the bar.
    d.decisionConfidence =
        clampUnit(0.2f * clampUnit(bar.sectionConfidence) + 0.5f * confidence + 0.15f * anchor +
                  0.15f * agreement - (usedFallback ? 0.18f : 0.0f) - (hasWarning ? 0.1f : 0.0f));
    return d;
}

std::vector<BarDecision> scoreBarDecisions(const std::vector<SongMapBar>& bars, bool usedFallback,
                                           bool hasWarning, const CancelCheck& cancel)
{
    std::vector<BarDecision> decisions;
    decisions.reserve(bars.size());
    for (const auto& bar : bars)
    {
        // Checked before each bar, so a cancelled run returns fewer decisions than bars.
        if (cancel.cancelled())
            break;
        decisions.push_back(scoreBarDecision(bar, usedFallback, hasWarning));
    }
    return decisions;
}

} // namespace tambrelo
