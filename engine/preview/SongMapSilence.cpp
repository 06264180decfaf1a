/*
 * Empties bars the song map hears as nearly silent and carries the silence forward through a small
 * state machine until the music clearly returns. The state is three values reset together by
 * endSilence: whether silence is on, the section it began in, and the count of active bars in a
 * row. Bars are visited in order, and bars without a decision are skipped without touching the
 * state.
 */
#include "engine/preview/SongMapSilence.h"

#include "engine/model/SectionLabels.h"
#include "engine/preview/DecisionLookup.h"

namespace tambrelo
{

namespace
{
// This many active bars in a row bring the drums back (the first of them stays silent).
constexpr int activeBarsToResume = 2;

bool isActiveBar(const BarDecision& d)
{
    // Looser than a strong section entry: it needs no section start and lower activity and energy.
    return d.decisionConfidence >= 0.5f && d.targetActivity >= 0.42f && d.measuredEnergy >= 0.22f;
}
} // namespace

bool isStrongSectionEntry(const BarPattern& p, const BarDecision& d)
{
    return p.barIndex == p.sectionStart && isGrooveSectionKind(p.sectionLabel) &&
           d.decisionConfidence >= 0.5f && d.targetActivity >= 0.5f && d.measuredEnergy >= 0.34f &&
           p.sectionEnergy >= 0.52f;
}

bool isSparseDecisionBar(const BarPattern& p, const BarDecision& d)
{
    // Written as a negation so that a NaN confidence also counts as not sparse when this is called
    // with an unsanitised decision.
    if (!(d.decisionConfidence >= 0.5f))
        return false;
    const bool quiet = isIntroBreakOrOutroKind(p.sectionLabel);
    const float activity = d.targetActivity;
    const float energy = d.measuredEnergy;

    // The four cases differ in the section they require: two need a quiet section, one an outro
    // with low section energy, and one any section with very low section energy.
    return (quiet && activity <= 0.14f && energy <= 0.16f && d.restraint >= 0.7f) ||
           (quiet && activity <= 0.06f && energy <= 0.18f) ||
           (canonicalSectionName(p.sectionLabel) == "outro" && activity <= 0.18f &&
            energy <= 0.18f && p.sectionEnergy <= 0.3f) ||
           (activity <= 0.1f && energy <= 0.1f && d.restraint >= 0.7f && p.sectionEnergy <= 0.2f);
}

void applySongMapSilencePass(std::vector<BarPattern>& bars,
                             const std::vector<BarDecision>& decisions, const CancelCheck& cancel)
{
    if (bars.empty() || decisions.empty())
        return;

    const DecisionLookup lookup(decisions);
    bool silencing = false;
    int silenceStart = -1;
    int activeRun = 0;
    const auto endSilence = [&]
    {
        silencing = false;
        silenceStart = -1;
        activeRun = 0;
    };

    for (auto& p : bars)
    {
        if (cancel.cancelled())
            return;
        const BarDecision* d = lookup.find(p.barIndex);
        if (d == nullptr)
            continue;

        const bool sparse = isSparseDecisionBar(p, *d);
        // A strong section entry is tested first: it ends silence and keeps its hits, even when
        // the bar is also sparse.
        if (isStrongSectionEntry(p, *d))
        {
            endSilence();
        }
        else if (silencing)
        {
            // A start bar of the section where silence began does not count, so silence outlasts a
            // repeat of that bar's section start.
            const bool opensOtherSection =
                p.barIndex == p.sectionStart && p.sectionStart != silenceStart;
            if (opensOtherSection && !sparse)
            {
                endSilence();
            }
            else if (isActiveBar(*d) && !sparse)
            {
                // Example: active bar 20 sets the run to 1 and is still cleared; active bar 21
                // reaches 2, ends silence and keeps its hits. A sparse or inactive bar in between
                // resets the run to 0.
                if (++activeRun >= activeBarsToResume)
                    endSilence();
                else
                    p.hits.clear();
            }
            else
            {
                activeRun = 0;
                p.hits.clear();
            }
        }
        else if (sparse)
        {
            silencing = true;
            silenceStart = p.sectionStart;
            activeRun = 0;
            p.hits.clear();
        }
    }
}

} // namespace tambrelo
