/*
 * Reshapes each decided bar in three stages run in order: thinning or restoring fills, crashes and
 * colour; trimming fills and adding pickups according to how sure the decision is; and removing or
 * placing crashes. applySongMapTransitions drives one TransitionShaper through all bars in order,
 * so its crash and fill counters span the whole song. For each bar, shape copies the incoming hits
 * and computes the flags once, and the later stages compare the changed hits against that copy.
 */
#include "engine/preview/SongMapTransitions.h"

#include "engine/model/HitLists.h"
#include "engine/model/Numeric.h"
#include "engine/model/SectionLabels.h"
#include "engine/passes/FillVocabulary.h"
#include "engine/preview/DecisionLookup.h"

#include <algorithm>
#include <cmath>

namespace tambrelo
{

namespace
{
// Fill densities (fillDensity's steps): one stroke, and a real fill.
constexpr float singleStrokeDensity = 0.15f;
constexpr float realFillDensity = 0.35f;

// Spacing, in bars, of crashes and of pickups.
constexpr int newCrashSpacing = 6;
constexpr int restoredCrashSpacing = 4;
constexpr long long pickupSpacing = 4;

constexpr float hatDamping = 0.88f;
constexpr float fillDamping = 0.82f;
constexpr float restoredFillScale = 0.88f;

int scaledVelocity(int velocity, float factor, int lowest, int highest)
{
    // The product is rounded and then clamped. Example: 120 * 0.82 = 98.4 rounds to 98, and a
    // ceiling of 95 gives 95.
    return std::clamp(roundHalfAway(static_cast<float>(velocity) * factor), lowest, highest);
}

template <typename Predicate>
void removeHitsIf(HitList& hits, Predicate predicate)
{
    hits.erase(std::remove_if(hits.begin(), hits.end(), predicate), hits.end());
}

bool laneIsLower(const DrumHit& hit, const char* lane)
{
    // Only the hit's lane is lowercased, so the lane argument must already be lowercase.
    return hit.lane.toLowerCase() == lane;
}

bool isTomOrPercussion(const DrumHit& hit)
{
    const auto lane = hit.lane.toLowerCase();
    return lane == "perc_1" || lane == "perc_2" || lane == "tom_1" || lane == "tom_2";
}

bool isHatOrRide(const DrumHit& hit)
{
    const auto lane = hit.lane.toLowerCase();
    return lane == "closed_hat" || lane == "open_hat" || lane == "ride";
}

bool hasCrashAsStored(const HitList& hits)
{
    // Matches the lane text exactly, with no lowercasing, unlike laneIsLower; a differently cased
    // crash lane does not count here.
    return std::any_of(hits.begin(), hits.end(),
                       [](const DrumHit& h) { return h.lane == "crash"; });
}

// The crash takes the downbeat: closed hats right on it go.
void placeCrash(HitList& hits, int velocity)
{
    removeHitsIf(hits, [](const DrumHit& h)
                 { return h.lane == "closed_hat" && std::abs(h.step) < 0.05f; });
    // The crash is appended at step 0 after the hats near the downbeat have been removed, so the
    // list is not re-sorted.
    hits.push_back({"crash", 0.0f, 3, velocity, false});
}

// Per-bar verdicts computed once by flagsFor. The confidence bands overlap: unsure is below 0.45,
// belowSure below 0.6 and confident from 0.55. edge marks a section's first or last bar or a
// phrase end.
struct BarFlags
{
    bool edge = false;
    float startDensity = 0.0f;
    bool confident = false;
    bool unsure = false;
    bool belowSure = false;
    bool calm = false;
    bool falling = false;
    bool rising = false;
    bool sectionEntry = false;
    bool fillWanted = false;
    bool strongEntry = false;
    bool crashWanted = false;
    bool crashKeep = false;
};

class TransitionShaper
{
public:
    void shape(BarPattern& p, const BarDecision& d)
    {
        // Copied before any stage edits the hits; restore, startDensity and the restored-crash
        // test all read this copy.
        startHits = p.hits;
        kind = canonicalSectionName(p.sectionLabel);
        bar = p.barIndex;
        start = p.sectionStart;
        // Computed in long long, so last is the section's final bar, one before sectionEnd.
        last = static_cast<long long>(p.sectionEnd) - 1;
        // flagsFor reads barsSinceCrash, so advanceBar must already have run for this bar.
        f = flagsFor(p, d);

        thin(p.hits, d);
        settleUncertainFills(p, d);
        settleCrashes(p.hits, d);
    }

    void advanceBar() { ++barsSinceCrash; }

private:
    BarFlags flagsFor(const BarPattern& p, const BarDecision& d) const
    {
        BarFlags g;
        const bool opens = bar == start;
        const bool dropOrBuild = kind == "drop" || kind == "build";
        g.edge = opens || bar == last || p.plan.phraseEnd;
        g.startDensity = fillDensity(startHits);
        g.confident = d.decisionConfidence >= 0.55f;
        g.unsure = d.decisionConfidence < 0.45f;
        g.belowSure = d.decisionConfidence < 0.6f;
        g.calm = d.restraint >= 0.68f && d.decisionConfidence >= 0.48f;
        g.falling = d.activityDelta <= -0.16f;
        g.rising = d.activityDelta >= 0.18f && g.confident;
        g.sectionEntry = opens && (dropOrBuild || p.sectionEnergy >= 0.7f);

        const bool startHasFill = g.startDensity >= singleStrokeDensity;
        // Example: with confidence 0.6, a middle bar that came in with density 0.2 wants a fill
        // once fillChance reaches 0.32. On an edge, fillChance 0.45 is enough with no incoming
        // fill.
        g.fillWanted = d.decisionConfidence >= 0.5f &&
                       ((g.edge && (startHasFill || d.fillChance >= 0.45f ||
                                    d.crashChance >= 0.45f || g.sectionEntry)) ||
                        (startHasFill && (d.fillChance >= 0.32f || d.transitionPressure >= 0.46f)));

        g.strongEntry = opens && kind == "drop" && p.sectionEnergy >= 0.72f &&
                        d.decisionConfidence >= 0.55f && d.targetActivity >= 0.58f &&
                        d.measuredEnergy >= 0.5f && d.crashChance >= 0.3f && d.restraint < 0.86f;
        const bool sureEntry = g.sectionEntry && d.decisionConfidence >= 0.62f &&
                               d.targetActivity >= 0.58f && d.measuredEnergy >= 0.42f &&
                               d.restraint < 0.86f;
        // A new crash needs at least six bars since the last one, counted over all bars, decided
        // or not.
        g.crashWanted = (g.strongEntry || sureEntry) && d.crashChance >= 0.54f &&
                        barsSinceCrash >= newCrashSpacing;
        // crashKeep also shields existing crashes in confident opening drop bars with a very high
        // crashChance, even when the spacing is too short for a new one.
        g.crashKeep = g.crashWanted || (opens && g.confident && d.crashChance >= 0.76f &&
                                        d.restraint < 0.82f && kind == "drop");
        return g;
    }

    // Stage 1: calm, unsure and falling bars lose fills, crashes and colour; fills that the
    // song map wants back are restored from the bar as it came in.
    void thin(HitList& hits, const BarDecision& d)
    {
        const bool fillsUnwelcome = d.fillChance < 0.55f;
        // Unsure bars never restore a fill, even when one is wanted.
        if (f.unsure)
        {
            shapeFillEnding(hits, 0.0f, false);
            filter(hits);
            if (f.falling)
                damp(hits);
        }
        else if (f.calm)
        {
            if (!f.fillWanted && fillsUnwelcome)
                shapeFillEnding(hits, 0.0f, f.edge);
            filter(hits);
            damp(hits);
            if (f.fillWanted)
                restore(hits);
        }
        else if (f.falling)
        {
            // A wanted fill in a falling bar returns before filter and damp, so its crashes,
            // colour and velocities stay.
            if (f.fillWanted)
            {
                restore(hits);
                return;
            }
            if (fillsUnwelcome)
                shapeFillEnding(hits, 0.0f, f.edge);
            filter(hits);
            damp(hits);
        }
        else if (f.fillWanted)
        {
            restore(hits);
        }
    }

    void filter(HitList& hits) const
    {
        // Edge bars keep their toms and percussion. Crashes go in every filtered bar unless
        // crashKeep is set.
        const bool dropColour = !f.edge && (f.calm || f.unsure || f.falling);
        const bool dropCrash = !f.crashKeep;
        removeHitsIf(hits,
                     [&](const DrumHit& h) {
                         return (dropCrash && laneIsLower(h, "crash")) ||
                                (dropColour && isTomOrPercussion(h));
                     });
    }

    void damp(HitList& hits) const
    {
        for (auto& h : hits)
        {
            if (isHatOrRide(h))
                h.velocity = scaledVelocity(h.velocity, hatDamping, minHitVelocity, maxHitVelocity);
            else if (!f.fillWanted && isFillHit(h))
                h.velocity = scaledVelocity(h.velocity, fillDamping, minHitVelocity, 95);
        }
    }

    void restore(HitList& hits)
    {
        // Acts only when the bar came in with at least a single stroke of fill and stage 1 left it
        // below that.
        if (!(f.startDensity >= singleStrokeDensity && fillDensity(hits) < singleStrokeDensity))
            return;
        const bool closing = bar == last;
        // The section's last bar gets up to three copied fill hits, capped at 92; other bars get
        // one, capped at 74. Example: 90 * 0.88 rounds to 79, which the 74 cap lowers to 74.
        const int highest = closing ? 92 : 74;
        const int limit = closing ? 3 : 1;
        int appended = 0;
        for (const auto& h : startHits)
        {
            if (appended >= limit)
                break;
            if (!isFillHit(h))
                continue;
            auto copy = h;
            copy.velocity = scaledVelocity(h.velocity, restoredFillScale, 32, highest);
            hits.push_back(copy);
            ++appended;
        }
        // Recording the bar delays the next pickup by pickupSpacing.
        if (appended > 0)
            lastFillBar = bar;
    }

    // Stage 2: below a sure decision dense fills and colour go; a sure one may get a pickup.
    void settleUncertainFills(BarPattern& p, const BarDecision& d)
    {
        auto& hits = p.hits;
        // Crashes are removed here regardless of crashKeep. Toms and percussion stay only on edges
        // with fillChance of at least 0.68.
        if (f.belowSure && !f.strongEntry)
        {
            const bool keepColour = f.edge && d.fillChance >= 0.68f;
            if (fillDensity(hits) >= realFillDensity)
                shapeFillEnding(hits, realFillDensity, keepColour);
            removeHitsIf(
                hits, [&](const DrumHit& h)
                { return laneIsLower(h, "crash") || (!keepColour && isTomOrPercussion(h)); });
            return;
        }
        // A strong entry below a sure decision keeps its hits and gets no pickup.
        if (f.belowSure)
            return;

        const bool closing = bar == last;
        // Example: a fill restored at bar 10 allows the next pickup from bar 14 onward.
        const bool pickupWanted =
            d.fillChance >= 0.6f && (d.activityDelta >= 0.02f || f.fillWanted) &&
            (p.plan.phraseEnd || closing) && fillDensity(hits) < realFillDensity &&
            bar - lastFillBar >= pickupSpacing;
        if (!pickupWanted)
            return;

        if (closing && d.fillChance >= 0.7f)
        {
            // Adding 3 keeps the remainder non-negative. A remainder of 0 gives a tom then a
            // snare, 1 gives a snare then a tom, and 2 gives two snares.
            const auto r = ((bar + start) % 3 + 3) % 3;
            hits.push_back({r == 0 ? "tom_1" : "snare", 13.0f, 1, 70, true});
            hits.push_back({r == 1 ? "tom_2" : "snare", 15.0f, 1, 78, true});
        }
        else
        {
            hits.push_back({"snare", 15.0f, 1, 54, true});
        }
        lastFillBar = bar;
    }

    // Stage 3: crashes, lanes as stored.
    void settleCrashes(HitList& hits, const BarDecision& d)
    {
        // A crash that is already there resets the spacing and blocks any second crash.
        if (hasCrashAsStored(hits))
        {
            barsSinceCrash = 0;
            return;
        }
        const bool opens = bar == start;
        const bool isDrop = kind == "drop";
        // A below-sure bar that is not a strong entry cannot reach either branch, because
        // crashWanted below 0.6 confidence needs strongEntry.
        if (((!f.belowSure && f.rising) || f.crashWanted) && opens && d.crashChance >= 0.54f &&
            d.restraint < 0.88f && barsSinceCrash >= newCrashSpacing)
        {
            placeCrash(hits, isDrop ? 102 : 90);
            barsSinceCrash = 0;
            return;
        }
        // Puts back a crash that the bar came in with and that earlier stages removed, with the
        // shorter four-bar spacing.
        if (hasCrashAsStored(startHits) && (!f.belowSure || f.strongEntry) && opens &&
            d.crashChance >= 0.42f && d.restraint < 0.92f && barsSinceCrash >= restoredCrashSpacing)
        {
            placeCrash(hits, isDrop ? 98 : 88);
            barsSinceCrash = 0;
        }
    }

    // Song-long counters; long long keeps the bar arithmetic clear of overflow.
    long long barsSinceCrash = 1000;
    // Starting this far back means the first crash and the first pickup are never held back by
    // spacing.
    long long lastFillBar = -1000;

    // The bar being shaped.
    HitList startHits;
    juce::String kind;
    long long bar = 0;
    long long start = 0;
    long long last = 0;
    BarFlags f;
};
} // namespace

void applySongMapTransitions(std::vector<BarPattern>& bars,
                             const std::vector<BarDecision>& decisions, const CancelCheck& cancel)
{
    if (bars.empty() || decisions.empty())
        return;

    const DecisionLookup lookup(decisions);
    TransitionShaper shaper;
    for (auto& p : bars)
    {
        if (cancel.cancelled())
            return;
        // The counter advances for every bar, including bars without a decision, so spacing is
        // measured in song bars.
        shaper.advanceBar();
        if (const BarDecision* d = lookup.find(p.barIndex))
            shaper.shape(p, *d);
    }
}

} // namespace tambrelo
