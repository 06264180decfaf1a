/*
 * Judges by position which hits of a bar read as a fill, scores how busy those hits are, and cuts
 * a fill down to one closing stroke; the arrangement passes use these to ration fills. Lane names
 * are lowered before the fill tests, and the isFill flag is never read.
 */
#include "engine/passes/FillVocabulary.h"

#include "engine/model/Numeric.h"

#include <algorithm>

namespace tambrelo
{
namespace
{
constexpr float lateFillStep = 8.0f;
constexpr float lateHatStep = 14.0f;
constexpr int softHatMaxVelocity = 54;
constexpr float fillDensityLateStep = 13.0f;

constexpr float closingStrokeFirstStep = 14.0f;
constexpr float closingStrokeLastStep = 15.5f;
constexpr int closingStrokeMinVelocity = 28;
constexpr int closingStrokeMaxVelocity = 48;
constexpr float closingStrokeMaxFatigue = 0.85f;

bool isTomOrPercLane(const juce::String& lowerLane)
{
    return lowerLane == "tom_1" || lowerLane == "tom_mid" || lowerLane == "tom_2" ||
           lowerLane == "perc_1" || lowerLane == "perc_2";
}

bool isBackbeatHalfStep(float halfStep) noexcept
{
    return halfStep == 4.0f || halfStep == 8.0f || halfStep == 12.0f;
}
} // namespace

float halfStepOf(float step) noexcept
{
    return static_cast<float>(roundHalfAway(step * 2.0f)) / 2.0f;
}

bool isFillHit(const DrumHit& hit)
{
    const auto lane = hit.lane.toLowerCase();
    // Toms and percussion compare the raw step, so one at 7.9 is not a fill even though it rounds
    // to 8.
    if (isTomOrPercLane(lane))
        return hit.step >= lateFillStep;
    if (lane == "snare")
        return !isBackbeatHalfStep(halfStepOf(hit.step));
    if (lane == "closed_hat")
        return hit.step >= lateHatStep && hit.velocity <= softHatMaxVelocity;
    return false;
}

float fillDensity(const HitList& hits)
{
    int count = 0;
    bool late = false;
    bool tom = false;
    for (const auto& hit : hits)
    {
        if (!isFillHit(hit))
            continue;
        ++count;
        late = late || hit.step >= fillDensityLateStep;
        // The tom test uses the lane as written, without lowering it.
        tom = tom || hit.lane.startsWith("tom");
    }

    if (count == 0)
        return 0.0f;
    if (count == 1)
        return 0.15f;
    if (count == 2)
        return tom ? 0.35f : 0.15f;
    // Three or four fill hits score 0.6 only when one of them reaches step 13.
    if (count <= 4)
        return late ? 0.6f : 0.35f;
    return 1.0f;
}

void shapeFillEnding(HitList& hits, float fatigue, bool keepOne)
{
    const auto first = std::find_if(hits.begin(), hits.end(), isFillHit);
    const bool found = first != hits.end();
    DrumHit closing;
    if (found)
    {
        // The first fill hit in list order becomes the closing stroke. A tom_1 at 12 with velocity
        // 100 turns into a one-step hit at 14 with velocity 48, which still reads as a fill by
        // position.
        closing = *first;
        closing.step = std::clamp(closing.step, closingStrokeFirstStep, closingStrokeLastStep);
        closing.lengthSteps = 1;
        closing.velocity =
            std::clamp(closing.velocity, closingStrokeMinVelocity, closingStrokeMaxVelocity);
    }

    hits.erase(std::remove_if(hits.begin(), hits.end(), isFillHit), hits.end());

    if (keepOne && found && fatigue < closingStrokeMaxFatigue)
        hits.push_back(closing);
}

} // namespace tambrelo
