/*
 * Shapes drum hit lists in two separate passes. Each pass takes the list by value and returns the
 * changed copy. applyControlsToHits drops and rescales hits using the behaviour controls, the
 * style profile and the section label. humanizeHits nudges each hit's step and velocity using bits
 * of an fnv1a32 hash of a text key, not a random source. Neither pass keeps state between calls;
 * they share only this file's constants and the velocity scaling helper.
 */
#include "engine/shaping/HitShaping.h"

#include "engine/model/HitLists.h"
#include "engine/model/Numeric.h"
#include "engine/model/TextHash.h"

#include <algorithm>
#include <cstdint>

namespace tambrelo
{
namespace
{
constexpr float maxControl = 10.0f;

constexpr float sparseBreakUnit = 0.5f;
constexpr float breakPickupStep = 14.0f;

constexpr float noPercussionUnit = 0.08f;
constexpr float percussionSoftBase = 0.62f;
constexpr float percussionSoftSpan = 0.58f;

constexpr float gridKicksUnit = 0.985f;
constexpr float fourOnFloorThreshold = 0.82f;
constexpr float loudSnaresUnit = 0.97f;
constexpr int softSnareMaxVelocity = 71;

constexpr float outroCymbalFactor = 0.75f;

constexpr float maxStep = 15.95f;
constexpr int minLengthSteps = 1;
constexpr int maxLengthSteps = 3;

struct VelocityLayer
{
    int low;
    int high;
};

// Velocities up to 40, up to 99 and above 99 fall in three layers, and humanizing clamps a hit
// into its layer. A velocity of 50 is therefore lifted to at least 70, and 96 plus a variation of
// +10 ends at 95.
VelocityLayer layerOf(int velocity) noexcept
{
    if (velocity <= 40)
        return {20, 40};
    if (velocity <= 99)
        return {70, 95};
    return {100, 115};
}

int scaledVelocity(int velocity, float factor) noexcept
{
    return std::clamp(roundHalfAway(static_cast<float>(velocity) * factor), minHitVelocity,
                      maxHitVelocity);
}

bool isPercussionLane(const juce::String& lane)
{
    return lane == "perc_1" || lane == "perc_2";
}

bool isCymbalLane(const juce::String& lane)
{
    return lane == "closed_hat" || lane == "open_hat" || lane == "ride" || lane == "crash";
}

bool isOnAllowedKickStep(float step, bool fourOnFloor) noexcept
{
    // Rounding to hundredths lets a humanized step such as 7.996 still count as step 8.
    const float hundredths = static_cast<float>(roundHalfAway(step * 100.0f)) / 100.0f;
    if (hundredths == 0.0f || hundredths == 8.0f)
        return true;
    return fourOnFloor && (hundredths == 4.0f || hundredths == 12.0f);
}
} // namespace

float controlUnit(float control) noexcept
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also gives
    // 0; 2.5 gives 0.25 and anything above 10 gives 1.
    if (!(control > 0.0f))
        return 0.0f;
    return std::min(control, maxControl) / maxControl;
}

HitList applyControlsToHits(HitList hits, const juce::String& canonicalLabel,
                            const StyleProfile& profile, const DspControls& controls)
{
    const float c = controlUnit(controls.creativity);
    const float t = controlUnit(controls.stability);
    const float b = controlUnit(controls.breakSensitivity);
    // With percDensity 0.7, percSupport 0.82 and creativity 0.5 this is 0.7428, so the threshold
    // truncates to 742 and about 743 of every 1000 hash residues keep the hit.
    const float percKeep = std::clamp(
        0.44f * profile.percDensity + 0.22f + 0.14f * profile.percSupport + 0.2f * c, 0.0f, 1.0f);
    const auto percKeepThreshold = static_cast<std::uint32_t>(percKeep * 1000.0f);
    const float velocityFactor = (profile.dynamics - 0.5f) * 0.18f + 0.88f;
    // Runs from 0.62 at no creativity to 1.2 at full creativity, so a high setting raises
    // percussion above its input velocity.
    const float percussionFactor = percussionSoftSpan * c + percussionSoftBase;
    const bool sparseBreak = canonicalLabel == "break" && b >= sparseBreakUnit;
    const bool outro = canonicalLabel == "outro";
    const bool fourOnFloor = profile.fourOnFloor >= fourOnFloorThreshold;
    // The key ends with the input index, so which percussion hits survive depends on list
    // position, not on step or lane.
    const auto thinningKeyStart = profile.style + "|" + canonicalLabel + "|";

    HitList kept;
    kept.reserve(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i)
    {
        auto& hit = hits[i];
        if (hit.lane.isEmpty())
            continue;
        // In a sparse break only snares from step 14 on pass; every other lane is dropped.
        if (sparseBreak && !(hit.lane == "snare" && hit.step >= breakPickupStep))
            continue;

        if (isPercussionLane(hit.lane))
        {
            // Creativity up to 0.08 removes all percussion before any hashing.
            if (c <= noPercussionUnit)
                continue;
            const auto h = fnv1a32(thinningKeyStart + juce::String(static_cast<juce::int64>(i)));
            if (h % 1000u > percKeepThreshold)
                continue;
            // Percussion is scaled here and again by the style factor below, so 100 at creativity
            // 0.5 becomes 91 and then 80.
            hit.velocity = scaledVelocity(hit.velocity, percussionFactor);
        }

        // Both tightness gates compare against the unit value, so kicks need a control of about
        // 9.85 and snares 9.7. The snare gate reads the velocity before the style factor.
        if (hit.lane == "kick" && t >= gridKicksUnit && !isOnAllowedKickStep(hit.step, fourOnFloor))
            continue;
        if (hit.lane == "snare" && t >= loudSnaresUnit && hit.velocity <= softSnareMaxVelocity)
            continue;

        hit.velocity = scaledVelocity(hit.velocity, velocityFactor);
        // Outro cymbals take both factors, so 100 becomes 88 and then 66.
        if (outro && isCymbalLane(hit.lane))
            hit.velocity = scaledVelocity(hit.velocity, outroCymbalFactor);

        kept.push_back(std::move(hit));
    }
    return kept;
}

HitList humanizeHits(HitList hits, const ArrangementSection& section, int bar,
                     const StyleProfile& profile)
{
    // Bars 0..3 of every group of four lean from soft to loud.
    const float groupPosition = static_cast<float>(bar % 4) - 1.5f;
    // With dynamics 0.48 the accents for bars 0 to 3 are -2, -1, +1 and +2.
    const int accent = roundHalfAway(groupPosition * (profile.dynamics + 0.7f));
    const int spread = std::clamp(roundHalfAway(profile.looseness * 12.0f + 4.0f), 2, 12);
    const float jitter = profile.looseness * 0.038f + 0.006f;
    const auto baseKey = patternKeyText(section, bar, profile.style, "humanize") + "|";
    // Gives the variation 2·spread+1 values from -spread to +spread before the accent; looseness
    // 0.28 gives spread 7 and 15 values.
    const auto spreadChoices = static_cast<std::uint32_t>(2 * spread + 1);

    for (std::size_t i = 0; i < hits.size(); ++i)
    {
        auto& hit = hits[i];
        const auto h =
            fnv1a32(baseKey + juce::String(static_cast<juce::int64>(i)) + "|" + hit.lane);

        // The low part of the hash sets the timing offset and the quotient by 2001 sets the
        // velocity, so both come from one hash. At looseness 0.28 the step moves at most about
        // ±0.0083.
        const float offset = static_cast<float>(h % 2001u) / 2000.0f - 0.5f;
        // Clamped so a nudged hit never leaves the bar's 0..15.95 step range.
        hit.step = std::clamp(hit.step + offset * jitter, 0.0f, maxStep);

        const auto layer = layerOf(hit.velocity);
        const int variation = static_cast<int>((h / 2001u) % spreadChoices) - spread + accent;
        hit.velocity = std::clamp(hit.velocity + variation, layer.low, layer.high);

        hit.lengthSteps = std::clamp(hit.lengthSteps, minLengthSteps, maxLengthSteps);
    }
    return hits;
}

} // namespace tambrelo
