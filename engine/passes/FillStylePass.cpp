/*
 * Rewrites the fills of a finished arrangement to match the chosen fill style. applyFillStyle runs
 * three passes in a fixed order: the syncopated reduction in any metre, then, in 4/4 only, the
 * synthpop groove and the transition figures, so transition figures go on top of the synthpop
 * groove when both apply. Unlike the arrangement passes, these pick fills by each hit's isFill
 * flag and take the neighbouring bar by list position.
 */
#include "engine/passes/FillStylePass.h"

#include "engine/generator/BarGenerator.h"
#include "engine/model/FillStyle.h"
#include "engine/model/Numeric.h"
#include "engine/model/SectionLabels.h"
#include "engine/style/StyleProfile.h"

#include <algorithm>
#include <array>

namespace tambrelo
{

namespace
{
template <typename Predicate>
void removeHitsIf(HitList& hits, Predicate&& predicate)
{
    hits.erase(std::remove_if(hits.begin(), hits.end(), predicate), hits.end());
}

void removeFills(HitList& hits)
{
    removeHitsIf(hits, [](const DrumHit& hit) { return hit.isFill; });
}

DrumHit makeHit(const char* lane, float step, int lengthSteps, int velocity, bool isFill)
{
    return {lane, step, lengthSteps, velocity, isFill};
}

bool hasLane(const HitList& hits, const char* lane)
{
    return std::any_of(hits.begin(), hits.end(),
                       [lane](const DrumHit& h) { return h.lane == lane; });
}

// --- Syncopated ---------------------------------------------------------------------------

constexpr int breakFillFirstStep = 14; // break bars keep only their last two sixteenths
constexpr int syncopatedLastStep = 14;
constexpr int minStrokeVelocity = 20;
constexpr float overlapBefore = 1.05f; // a lane is taken when a hit there overlaps the stroke
constexpr float overlapAfter = 0.05f;

struct Stroke
{
    int offsetFromLast;
    int velocityReduction;
};
constexpr std::array<Stroke, 3> syncopatedStrokes{{{-5, 0}, {-3, 14}, {0, 7}}};
constexpr std::array<const char*, 3> syncopatedLanes{"snare", "perc_1", "perc_2"};

// One fill gives one stroke. Two fills give two strokes when they span 2 steps or more. Three or
// more fills give three strokes from a span of 5 and two from a span of 2.
int strokeCount(int n, int span)
{
    if (n == 1)
        return 1;
    if (n == 2)
        return span >= 2 ? 2 : 1;
    return span >= 5 ? 3 : span >= 2 ? 2 : 1;
}

bool laneRefused(const HitList& hits, const char* lane, float step)
{
    const juce::String laneText(lane);
    if (laneText == "snare" && (step == 4.0f || step == 8.0f || step == 12.0f))
        return true; // the backbeat stays a backbeat
    return std::any_of(hits.begin(), hits.end(),
                       [&](const DrumHit& h)
                       {
                           return h.lane == laneText && h.step < step + overlapBefore &&
                                  h.step + static_cast<float>(h.lengthSteps) > step - overlapAfter;
                       });
}

void syncopateBar(BarPattern& bar)
{
    // In a bar labelled exactly "break", only fills at step 14 or later are counted.
    const bool breakBar = bar.sectionLabel == "break";
    int n = 0;
    int smallest = 16;
    int largest = 0;
    int loudest = 0;
    for (const auto& hit : bar.hits)
    {
        if (!hit.isFill)
            continue;
        const int s = roundHalfAway(hit.step);
        if (breakBar && s < breakFillFirstStep)
            continue;
        ++n;
        smallest = std::min(smallest, s);
        largest = std::max(largest, s);
        loudest = std::max(loudest, hit.velocity);
    }

    // Every flagged fill goes, including those a break bar did not count.
    removeFills(bar.hits);
    if (n == 0)
        return;

    if (breakBar)
    {
        // The counted break fills collapse to one snare at 14, at the loudest of their velocities.
        bar.hits.push_back(makeHit("snare", breakFillFirstStep, 1, loudest, true));
        return;
    }

    // Example: fills at 8, 11, 13 and 15 give last 14, span 6 and three strokes, at 9, 11 and 14.
    // Their velocities are loudest, loudest minus 14 and loudest minus 7.
    const int last = std::min(largest, syncopatedLastStep);
    const int span = last - smallest;
    const int k = strokeCount(n, span);
    // With two strokes, only the last two table entries are used; with one stroke, only the final
    // one, at last.
    for (int j = 3 - k; j < 3; ++j)
    {
        const auto& stroke = syncopatedStrokes[static_cast<size_t>(j)];
        int strokeStep = last + stroke.offsetFromLast;
        // With span 2, the -3 offset would land before the first fill, so the stroke moves to last
        // - 2: fills at 10 and 12 give strokes at 10 and 12.
        if (k == 2 && span == 2 && j == 1)
            strokeStep = last - 2;
        const auto step = static_cast<float>(strokeStep);

        for (int t = 0; t < 3; ++t)
        {
            // Lanes rotate with bar number and stroke, and the double modulo keeps a negative bar
            // index in range. When all three lanes are refused, the stroke is dropped.
            const auto* lane =
                syncopatedLanes[static_cast<size_t>(((bar.barIndex + j + t) % 3 + 3) % 3)];
            if (laneRefused(bar.hits, lane, step))
                continue;
            bar.hits.push_back(
                makeHit(lane, step, 1,
                        std::max(minStrokeVelocity, loudest - stroke.velocityReduction), true));
            break;
        }
    }
}

// --- Synthpop groove ----------------------------------------------------------------------

constexpr int synthpopKickVelocity = 106;
constexpr int synthpopSnare4Velocity = 101;
constexpr int synthpopSnare12Velocity = 104;
constexpr int synthpopHatAccentVelocity = 94; // the offbeat eighths, steps 2, 6, 10, 14
constexpr int synthpopHatVelocity = 69;
constexpr int synthpopOpenHatVelocity = 91;

void laySynthpopGroove(BarPattern& bar)
{
    // Kicks, hats and ride go entirely. Snares go too, except flagged fills off steps 4 and 12.
    // Toms, percussion and crashes stay.
    removeHitsIf(bar.hits,
                 [](const DrumHit& h)
                 {
                     if (h.lane == "kick" || h.lane == "closed_hat" || h.lane == "open_hat" ||
                         h.lane == "ride")
                         return true;
                     if (h.lane != "snare")
                         return false;
                     const int s = roundHalfAway(h.step);
                     return !h.isFill || s == 4 || s == 12;
                 });

    for (const float step : {0.0f, 4.0f, 8.0f, 12.0f})
        bar.hits.push_back(makeHit("kick", step, 2, synthpopKickVelocity, false));
    bar.hits.push_back(makeHit("snare", 4, 2, synthpopSnare4Velocity, false));
    bar.hits.push_back(makeHit("snare", 12, 2, synthpopSnare12Velocity, false));
    for (int step = 0; step < 16; ++step)
        bar.hits.push_back(makeHit("closed_hat", static_cast<float>(step), 1,
                                   step % 4 == 2 ? synthpopHatAccentVelocity : synthpopHatVelocity,
                                   false));
    if (bar.plan.phraseEnd)
        bar.hits.push_back(makeHit("open_hat", 14, 2, synthpopOpenHatVelocity, false));
}

// --- Transition fills ---------------------------------------------------------------------

constexpr int downbeatKickVelocity = 106;
constexpr float downbeatKickWindow = 0.5f;
constexpr int snareBuildKickVelocity = 106;
constexpr int drumStopFromStep = 8;
constexpr int drumStopSnareVelocity = 115;

// The next bar enters on the downbeat: its early kick moves onto step 0, or one is added.
void landOnDownbeat(BarPattern& next)
{
    // Only the first kick before step 0.5 moves; any other early kick stays where it is.
    for (auto& hit : next.hits)
    {
        if (hit.lane == "kick" && hit.step < downbeatKickWindow)
        {
            hit.step = 0.0f;
            return;
        }
    }
    next.hits.push_back(makeHit("kick", 0, 2, downbeatKickVelocity, false));
}

bool leadsIntoGroove(const std::vector<BarPattern>& bars, size_t w, const DspControls& controls)
{
    const auto& bar = bars[w];
    // This bar and the next must both be groove-type by their raw labels. The next bar must
    // already carry a kick for the figure to land on.
    if (!isNotIntroBreakOrOutro(bar.sectionLabel) || bar.hits.empty())
        return false;
    // No figure follows a half-bar cut; within applyTransitionFills, the flag on bars[w - 1] may
    // have just been set by addDrumStop.
    if (w > 0 && bars[w - 1].halfBarCut)
        return false;
    // The neighbour is the next list entry, not a lookup by bar number.
    if (w + 1 >= bars.size())
        return false;
    const auto& next = bars[w + 1];
    if (!isNotIntroBreakOrOutro(next.sectionLabel) || !hasLane(next.hits, "kick"))
        return false;
    // The final choice is shouldPlaceFill's, from the bar's offset into its section, the section
    // length and whether this is the section's last bar.
    return shouldPlaceFill(bar.sectionLabel, bar.barIndex - bar.sectionStart,
                           bar.sectionEnd - bar.sectionStart, bar.barIndex == bar.sectionEnd - 1,
                           controls);
}

void addTomFill(BarPattern& bar)
{
    bar.hits.push_back(makeHit("tom_2", 12, 1, 88, true));
    bar.hits.push_back(makeHit("tom_2", 13, 1, 93, true));
    bar.hits.push_back(makeHit("tom_mid", 14, 1, 98, true));
    bar.hits.push_back(makeHit("tom_1", 15, 1, 104, true));
}

void addSnareBuild(BarPattern& bar)
{
    // Kick and snare are replaced by four on the floor and eight snare strokes rising from 55 to
    // 111 in steps of 8.
    removeHitsIf(bar.hits, [](const DrumHit& h) { return h.lane == "kick" || h.lane == "snare"; });
    for (const float step : {0.0f, 4.0f, 8.0f, 12.0f})
        bar.hits.push_back(makeHit("kick", step, 2, snareBuildKickVelocity, false));
    constexpr std::array<float, 8> steps{0, 4, 8, 10, 12, 13, 14, 15};
    constexpr std::array<int, 8> velocities{55, 63, 71, 79, 87, 95, 103, 111};
    for (size_t i = 0; i < steps.size(); ++i)
        bar.hits.push_back(makeHit("snare", steps[i], 1, velocities[i], true));
}

void addDrumStop(BarPattern& bar)
{
    // Every lane from rounded step 8 on goes, leaving only the first half bar of drums and then
    // the lone snare at 12.
    removeHitsIf(bar.hits,
                 [](const DrumHit& h) { return roundHalfAway(h.step) >= drumStopFromStep; });
    bar.hits.push_back(makeHit("snare", 12, 1, drumStopSnareVelocity, true));
    // The flag stops the following bar from taking a figure of its own in leadsIntoGroove.
    bar.halfBarCut = true;
}
} // namespace

void applySyncopatedFill(std::vector<BarPattern>& bars, const CancelCheck& cancel)
{
    for (auto& bar : bars)
    {
        if (cancel.cancelled())
            return;
        syncopateBar(bar);
    }
}

void applySynthpopGroove(std::vector<BarPattern>& bars, const CancelCheck& cancel)
{
    for (auto& bar : bars)
    {
        if (cancel.cancelled())
            return;
        if (isNotIntroBreakOrOutro(bar.sectionLabel))
            laySynthpopGroove(bar);
    }
}

void applyTransitionFills(std::vector<BarPattern>& bars, const DspControls& controls,
                          const CancelCheck& cancel)
{
    for (size_t w = 0; w < bars.size() && !cancel.cancelled(); ++w)
    {
        // Fills go from every bar the loop reaches, whether or not that bar then gets a figure.
        // The kick landOnDownbeat adds to the next bar is not flagged as a fill, so it survives
        // that bar's turn.
        removeFills(bars[w].hits);
        if (!leadsIntoGroove(bars, w, controls))
            continue;

        switch (controls.fillStyle)
        {
        case FillStyle::tomFill:
            addTomFill(bars[w]);
            landOnDownbeat(bars[w + 1]);
            break;
        case FillStyle::snareBuild:
            addSnareBuild(bars[w]);
            break;
        case FillStyle::drumStop:
            addDrumStop(bars[w]);
            landOnDownbeat(bars[w + 1]);
            break;
        // Any other style leaves the bar with its fills removed and nothing added.
        default:
            break;
        }
    }
}

void applyFillStyle(DrumArrangement& arrangement, const juce::String& style,
                    const DspControls& controls, const CancelCheck& cancel)
{
    // This runs before the metre check, so it applies in every metre.
    if (controls.fillStyle == FillStyle::syncopated)
        applySyncopatedFill(arrangement.bars, cancel);

    // The groove and the transition figures are written for four beats of four sixteenths.
    if (arrangement.numerator != 4 || arrangement.denominator != 4)
        return;
    // The groove is laid first, so the transition figures are built on top of it.
    if (canonicalStyleName(style) == "synthpop")
        applySynthpopGroove(arrangement.bars, cancel);
    if (isTransitionFillStyle(controls.fillStyle))
        applyTransitionFills(arrangement.bars, controls, cancel);
}

} // namespace tambrelo
