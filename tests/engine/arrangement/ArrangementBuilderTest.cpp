/*
 * Exercises buildDrumArrangement on section lists and host contexts, along with
 * arrangementBarLimit, replayPatternMemory and the phrase helpers whose results the built bars
 * must match. hostContext and withFillStyle build inputs that differ in one setting at a time.
 * expectWellFormed checks the invariants every result must keep, whatever it was given. The tests
 * go from settling tempo and metre and cleaning up sections, through per-bar fields, the pickup
 * into a drop and the replay of repeated sections. They then cover the bar bound and its tick
 * arithmetic, and end with ill-formed lists that must still give valid arrangements.
 */
#include "engine/arrangement/ArrangementBuilder.h"

#include "engine/analysis/CaptureAnalysis.h"
#include "engine/arrangement/PhrasePlan.h"
#include "engine/midi/NoteRendering.h"
#include "tests/engine/arrangement/ArrangementFixtures.h"
#include "tests/engine/passes/TestHits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace tambrelo
{
namespace
{

using test::arrangementOf;
using test::hit;
using test::section;
using test::sectionList;

// The flags follow the values: a positive tempo counts as reported, and a metre counts as reported
// when either part is non-zero. So hostContext(0, 0, 0) reports neither, and a caller sets a flag
// itself to report a zero value.
HostMusicalContext hostContext(double bpm, int numerator, int denominator)
{
    HostMusicalContext context;
    context.hasBpm = bpm > 0.0;
    context.bpm = bpm;
    context.hasTimeSignature = numerator != 0 || denominator != 0;
    context.numerator = numerator;
    context.denominator = denominator;
    return context;
}

// Default controls apart from the fill style, so cases differ in that alone.
DspControls withFillStyle(int fillStyle)
{
    DspControls controls;
    controls.fillStyle = fillStyle;
    return controls;
}

// Everything a renderer and the report rely on, for any input.
void expectWellFormed(const DrumArrangement& a)
{
    // Checks one bar per bar number, in order, within the tempo's bar limit, and sections sorted
    // by start with non-empty labels and energies in [0, 1]. Each hit must sit on a lane with a
    // General MIDI note, at a step in [0, 15.95], with a velocity in [20, 115] and a length of 1
    // to 3 steps. A wrong bar count ends this helper here, so the loop below never indexes past
    // the bars.
    ASSERT_EQ(a.bars.size(), static_cast<std::size_t>(a.totalBars));
    EXPECT_LE(a.totalBars, arrangementBarLimit(a.bpm, a.numerator, a.denominator));
    for (std::size_t i = 1; i < a.sections.size(); ++i)
        EXPECT_LE(a.sections[i - 1].startBar, a.sections[i].startBar);
    for (const auto& s : a.sections)
    {
        EXPECT_GE(s.endBar, s.startBar);
        EXPECT_TRUE(s.energy >= 0.0f && s.energy <= 1.0f);
        EXPECT_TRUE(s.label.isNotEmpty());
    }
    for (int i = 0; i < a.totalBars; ++i)
    {
        const auto& bar = a.bars[static_cast<std::size_t>(i)];
        EXPECT_EQ(bar.barIndex, i);
        EXPECT_TRUE(bar.variantLetter == "A" || bar.variantLetter == "B" ||
                    bar.variantLetter == "C" || bar.variantLetter == "D");
        EXPECT_TRUE(bar.plan.phraseLength == 4 || bar.plan.phraseLength == 8);
        for (const auto& h : bar.hits)
        {
            EXPECT_GE(laneToGmNote(h.lane), 0) << h.lane;
            EXPECT_TRUE(h.step >= 0.0f && h.step <= 15.95f) << h.lane << " " << h.step;
            EXPECT_TRUE(h.velocity >= 20 && h.velocity <= 115) << h.lane << " " << h.velocity;
            EXPECT_TRUE(h.lengthSteps >= 1 && h.lengthSteps <= 3);
        }
    }
}

TEST(ArrangementBuilder, TempoAndMetre)
{
    // Traced through the cases: a missing, zero, 1e12 or infinite tempo falls back to 128, while
    // 97.5 and 999 are kept. A zero or negative numerator becomes 4, so 0/8 gives 4/8, and a zero
    // denominator becomes 4. 255/256 is kept, 256/1000000000 falls back to 4/4, and 7/257 keeps
    // its 7 over 4.
    struct Case
    {
        HostMusicalContext context;
        double bpm;
        int numerator;
        int denominator;
    };
    HostMusicalContext noTempoSixEight = hostContext(0, 6, 8);
    HostMusicalContext reportedZeroTempo = hostContext(0, 0, 0);
    reportedZeroTempo.hasBpm = true;
    const Case cases[] = {
        {HostMusicalContext{}, 128.0, 4, 4},
        {reportedZeroTempo, 128.0, 4, 4},
        {hostContext(97.5, 3, 4), 97.5, 3, 4},
        {noTempoSixEight, 128.0, 6, 8},
        {hostContext(120, 0, 8), 120.0, 4, 8},
        {hostContext(120, -3, 0), 120.0, 4, 4},
        {hostContext(999, 4, 4), 999.0, 4, 4},
        {hostContext(1.0e12, 4, 4), 128.0, 4, 4},
        {hostContext(std::numeric_limits<double>::infinity(), 4, 4), 128.0, 4, 4},
        {hostContext(120, 255, 256), 120.0, 255, 256},
        {hostContext(120, 256, 1000000000), 120.0, 4, 4},
        {hostContext(120, 7, 257), 120.0, 7, 4},
    };
    for (const auto& c : cases)
    {
        // An empty section list still settles tempo and metre, but yields no bars and no sections.
        const auto empty = buildDrumArrangement({}, "edm", DspControls{}, c.context);
        EXPECT_EQ(empty.bpm, c.bpm);
        EXPECT_EQ(empty.numerator, c.numerator);
        EXPECT_EQ(empty.denominator, c.denominator);
        EXPECT_EQ(empty.totalBars, 0);
        EXPECT_TRUE(empty.bars.empty());
        EXPECT_TRUE(empty.sections.empty());
    }
}

TEST(ArrangementBuilder, NormalisesTheSections)
{
    auto sections = sectionList({{"Chorus", 8, 16, 1.4f},
                                 {" Intro ", 0, 8, -0.2f},
                                 {"pre_chorus", 5, 5, std::numeric_limits<float>::quiet_NaN()}});
    // Labels are trimmed, lower-cased and mapped, so Chorus becomes drop and pre_chorus becomes
    // build. Energies of 1.4, -0.2 and NaN become 1, 0 and 0. Sorting by start gives intro at 0,
    // build at 5 and drop at 8. The empty build [5, 5) is widened to end at 6 and keeps its input
    // index 2, and the bar count is the latest end, 16.
    const auto a = buildDrumArrangement(sections, "edm", DspControls{}, HostMusicalContext{});
    ASSERT_EQ(a.sections.size(), 3u);
    EXPECT_EQ(a.sections[0].label, "intro");
    EXPECT_EQ(a.sections[0].energy, 0.0f);
    EXPECT_EQ(a.sections[1].label, "build");
    EXPECT_EQ(a.sections[1].endBar, 6);
    EXPECT_EQ(a.sections[1].energy, 0.0f);
    EXPECT_EQ(a.sections[1].index, 2);
    EXPECT_EQ(a.sections[2].label, "drop");
    EXPECT_EQ(a.sections[2].energy, 1.0f);
    EXPECT_EQ(a.totalBars, 16);
    expectWellFormed(a);
    EXPECT_EQ(a.bars[5].sectionLabel, "intro"); // the first section holding a bar wins
    EXPECT_EQ(a.bars[8].sectionLabel, "drop");
}

TEST(ArrangementBuilder, BarsCarryTheirSectionPlanAndLetter)
{
    const auto sections = sectionList({{"intro", 0, 4, 0.3f},
                                       {"verse", 4, 12, 0.5f},
                                       {"build", 12, 16, 0.6f},
                                       {"drop", 16, 24, 0.9f},
                                       {"break", 24, 28, 0.2f},
                                       {"outro", 28, 32, 0.3f}});
    const auto a = buildDrumArrangement(sections, "house", DspControls{}, HostMusicalContext{});
    expectWellFormed(a);
    ASSERT_EQ(a.totalBars, 32);
    // The built bars must agree with these helpers run on the builder's own cleaned-up sections;
    // letters are keyed by a section's start bar.
    const auto plans = buildBarPlans(a.sections, 32);
    const auto letters = assignVariantLetters(a.sections);
    for (const auto& bar : a.bars)
    {
        const auto& s = sectionForBar(a.sections, bar.barIndex);
        EXPECT_EQ(bar.sectionLabel, s.label);
        EXPECT_EQ(bar.sectionStart, s.startBar);
        EXPECT_EQ(bar.sectionEnd, s.endBar);
        EXPECT_EQ(bar.sectionEnergy, s.energy);
        EXPECT_EQ(bar.sectionIndex, s.index);
        EXPECT_EQ(bar.variantLetter, letters.at(s.startBar));
        EXPECT_TRUE(bar.description.endsWith(" / " + bar.variantLetter));
        EXPECT_EQ(bar.plan.phraseIndex, plans[static_cast<std::size_t>(bar.barIndex)].phraseIndex);
        EXPECT_FALSE(bar.halfBarCut);
        EXPECT_TRUE(bar.patternId.isNotEmpty());
    }
    EXPECT_EQ(a.bars[0].plan.phraseLength, 8);

    // The build rises 0.3 into the drop: its last half bar keeps no kick or cymbal and it ends
    // on the step-15 snare.
    const auto& buildEnd = a.bars[15].hits;
    // Bar 15 is the build's last bar; the snare at step 15 with velocity 84 is the pickup that the
    // next test looks for.
    ASSERT_FALSE(buildEnd.empty());
    EXPECT_EQ(buildEnd.back().lane, "snare");
    EXPECT_EQ(buildEnd.back().step, 15.0f);
    EXPECT_EQ(buildEnd.back().velocity, 84);
    EXPECT_FALSE(buildEnd.back().isFill);
    for (const auto& h : buildEnd)
        EXPECT_FALSE(h.step >= 8.0f && (h.lane == "kick" || h.lane == "closed_hat" ||
                                        h.lane == "open_hat" || h.lane == "ride"));

    // The drop's entry keeps its crash and gives it the downbeat.
    const auto& dropEntry = a.bars[16].hits;
    EXPECT_TRUE(std::any_of(dropEntry.begin(), dropEntry.end(),
                            [](const DrumHit& h) { return h.lane == "crash"; }));
    EXPECT_FALSE(std::any_of(dropEntry.begin(), dropEntry.end(),
                             [](const DrumHit& h)
                             { return h.lane == "closed_hat" && std::abs(h.step) < 0.05f; }));

    // The break is silent but for what leads out of it.
    for (int b = 24; b < 27; ++b)
        EXPECT_TRUE(a.bars[static_cast<std::size_t>(b)].hits.empty()) << b;
}

TEST(ArrangementBuilder, BuildIntoDropPickupNeedsARiseOfQuarterEnergy)
{
    struct Case
    {
        float dropEnergy;
        int fillStyle;
        HostMusicalContext context;
        bool pickup;
        bool isFill;
    };
    // The build's energy is 0.5, so a drop at 0.8 rises 0.3 and gets the pickup, while 0.73 rises
    // only 0.23 and does not. Whether the pickup is marked a fill varies with style and metre:
    // none for style 0, a fill for style 2, a fill for style 4 in 4/4, and none for style 3 in
    // 3/4.
    const Case cases[] = {
        {0.8f, 0, HostMusicalContext{}, true, false},
        {0.8f, 2, HostMusicalContext{}, true, true},
        {0.8f, 4, hostContext(120, 4, 4), true, true},
        {0.8f, 3, hostContext(120, 3, 4), true, false},
        {0.73f, 0, HostMusicalContext{}, false, false},
    };
    for (const auto& c : cases)
    {
        const auto a = buildDrumArrangement(
            sectionList(
                {{"verse", 0, 8, 0.4f}, {"build", 8, 16, 0.5f}, {"drop", 16, 24, c.dropEnergy}}),
            "edm", withFillStyle(c.fillStyle), c.context);
        const auto& hits = a.bars[15].hits;
        // Recognised as the last hit of bar 15: a snare at step 15 with velocity 84.
        const bool hasPickup = !hits.empty() && hits.back().lane == "snare" &&
                               hits.back().step == 15.0f && hits.back().velocity == 84;
        EXPECT_EQ(hasPickup, c.pickup) << c.dropEnergy << " " << c.fillStyle;
        // isFill only means something when a pickup was found.
        if (hasPickup)
        {
            EXPECT_EQ(hits.back().isFill, c.isFill) << c.fillStyle;
        }
    }
}

TEST(ArrangementBuilder, RepeatedSectionsReplayTheFirstOne)
{
    // Each bar's kick sits at barIndex % 16, which shows where replayed hits come from. The verse
    // repeat at 16 replays bars 0 onward and adds a closed hat at 15 to its first bar only. The
    // drop repeat at 24 replays bars 8 onward, its first bar swapping the hats at 0 and 15.6 for
    // ride. The 12-bar verse at 40 varies bar 40 as bar 16 was varied, and at bar 48, offset 8,
    // cycles back to bar 0's hits without the variation.
    auto a = arrangementOf({{"verse", 0, 8},
                            {"drop", 8, 16},
                            {"verse", 16, 24},
                            {"drop", 24, 32},
                            {"build", 32, 36},
                            {"build", 36, 40},
                            {"verse", 40, 52}});
    for (auto& bar : a.bars)
        bar.hits = {hit("kick", static_cast<float>(bar.barIndex % 16)), hit("closed_hat", 0),
                    hit("closed_hat", 2), hit("closed_hat", 15.6f)};
    // A copy taken before the replay, so the builds can be compared with their own generated hits.
    const auto generated = a.bars;
    replayPatternMemory(a.bars);

    const auto steps = [&a](int bar)
    {
        std::vector<std::string> out;
        for (const auto& h : a.bars[static_cast<std::size_t>(bar)].hits)
            out.push_back(h.lane.toStdString() + "@" + juce::String(h.step, 1).toStdString());
        return out;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(steps(16), (Texts{"kick@0.0", "closed_hat@0.0", "closed_hat@2.0", "closed_hat@15.6",
                                "closed_hat@15.0"}));
    EXPECT_EQ(steps(17),
              (Texts{"kick@1.0", "closed_hat@0.0", "closed_hat@2.0", "closed_hat@15.6"}));
    EXPECT_EQ(steps(24), (Texts{"kick@8.0", "ride@0.0", "closed_hat@2.0", "ride@15.6"}));
    EXPECT_EQ(steps(25),
              (Texts{"kick@9.0", "closed_hat@0.0", "closed_hat@2.0", "closed_hat@15.6"}));
    EXPECT_EQ(steps(40), steps(16)); // each repeat varies its own first bar
    EXPECT_EQ(steps(48),
              (Texts{"kick@0.0", "closed_hat@0.0", "closed_hat@2.0", "closed_hat@15.6"}));
    // Builds are never replaced.
    for (int b = 32; b < 40; ++b)
        EXPECT_EQ(a.bars[static_cast<std::size_t>(b)].hits.size(),
                  generated[static_cast<std::size_t>(b)].hits.size());
    // Bar 36, the second build, keeps its own kick at 36 % 16 = 4 rather than taking the first
    // build's kick at 0.
    EXPECT_EQ(a.bars[36].hits.front().step, 4.0f);
}

TEST(ArrangementBuilder, ShortFirstSectionCyclesInLongerRepeats)
{
    // In the second verse, bar 12 is offset 4 and bar 15 offset 7. With a 4-bar first verse these
    // cycle to places 0 and 3, so they take the kicks of bars 0 and 3. Bar 12 is not the repeat's
    // first bar, so it gets no added hit.
    auto a = arrangementOf({{"verse", 0, 4}, {"drop", 4, 8}, {"verse", 8, 16}});
    for (auto& bar : a.bars)
        bar.hits = {hit("kick", static_cast<float>(bar.barIndex))};
    replayPatternMemory(a.bars);
    EXPECT_EQ(a.bars[12].hits.size(), 1u);
    EXPECT_EQ(a.bars[12].hits[0].step, 0.0f);
    EXPECT_EQ(a.bars[15].hits[0].step, 3.0f);
}

TEST(ArrangementBuilder, MemoryPlacesFollowTheRememberedSectionsOffsets)
{
    // Bars 6..9 lie in a gap and belong to the last section, before its start; bars 2..3 of
    // the remembered verse [2, 6) are taken by an overlapping drop listed first, so its places
    // 0 and 1 remember nothing and repeats keep their own hits there.
    DrumArrangement a;
    a.sections = sectionList({{"drop", 0, 4}, {"verse", 1, 6}, {"verse", 10, 14}});
    // Moving the verse to start at bar 2 after listing makes the remembered verse [2, 6), four
    // places long; each bar's section then comes from sectionForBar.
    a.sections[1].startBar = 2;
    for (int b = 0; b < 14; ++b)
    {
        BarPattern bar;
        bar.barIndex = b;
        const auto& s = sectionForBar(a.sections, b);
        bar.sectionLabel = s.label;
        bar.sectionStart = s.startBar;
        bar.sectionEnd = s.endBar;
        bar.hits = {hit("kick", static_cast<float>(b))};
        a.bars.push_back(bar);
    }
    replayPatternMemory(a.bars);

    const auto text = [&a](int b)
    {
        std::string out;
        for (const auto& h : a.bars[static_cast<std::size_t>(b)].hits)
            out += h.lane.toStdString() + "@" + std::to_string(static_cast<int>(h.step)) + " ";
        return out;
    };
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ(text(b), "kick@" + std::to_string(b) + " ") << b;
    // Offsets -4..-1 and 0..3 both name places 0..3 (remainders taken non-negative); the first
    // bar met of the repeat, bar 6, is the varied one.
    EXPECT_EQ(text(6), "kick@6 closed_hat@15 ");
    EXPECT_EQ(text(7), "kick@7 ");
    // Bar 8 is offset -2 from the repeat's start at 10, which is place 2, so it takes bar 4's
    // kick. Bar 12, at offset 2, takes the same kick, and bars 9 and 13 at place 3 take bar 5's.
    // Places 0 and 1 name bars 2 and 3, which the drop holds, so bars 6, 7, 10 and 11 keep their
    // own kicks.
    EXPECT_EQ(text(8), "kick@4 ");
    EXPECT_EQ(text(9), "kick@5 ");
    EXPECT_EQ(text(10), "kick@10 ");
    EXPECT_EQ(text(11), "kick@11 ");
    EXPECT_EQ(text(12), "kick@4 ");
    EXPECT_EQ(text(13), "kick@5 ");
}

TEST(ArrangementBuilder, EveryBarTheAnalysisMeasuresIsArrangedAndFitsInTicks)
{
    // Every tempo and metre a host may report: the bars of the longest capture, as the analysis
    // counts them, are all arranged (1/256 at 999 BPM is 319,680 of them; a 1/16 at 999 BPM
    // is 19,980), within the one bound, and the song's ticks and its longest notes fit in the
    // MIDI file's 32-bit ticks.
    EXPECT_EQ(arrangementBarLimit(maxHostBpm, 1, maxMetreDenominator), maxCaptureBars);
    EXPECT_GE(arrangementBarLimit(maxHostBpm, 1, 16), 19980);
    // The furthest tick reached: the song's ticks plus three steps, the longest note length
    // expectWellFormed allows.
    long long mostTicks = 0;
    for (const double bpm : {minHostBpm, 60.0, defaultHostBpm, 174.0, 500.0, maxHostBpm})
        for (int numerator = 1; numerator <= maxMetreNumerator; ++numerator)
            for (int denominator = 1; denominator <= maxMetreDenominator; denominator *= 2)
            {
                const int limit = arrangementBarLimit(bpm, numerator, denominator);
                // The bars the analysis counts for the longest capture at this tempo and metre,
                // rounded up so that a part bar counts as a bar.
                const auto analysed = static_cast<long long>(std::ceil(
                    maxCaptureSeconds / secondsPerBar(hostContext(bpm, numerator, denominator))));
                DrumArrangement a;
                a.numerator = numerator;
                a.denominator = denominator;
                a.totalBars = limit;
                const long long ticks = static_cast<long long>(barTicks(a)) * limit;
                mostTicks = std::max(mostTicks, ticks + 3LL * stepTicks(a));
                // Each combination must arrange at least those bars and no more than
                // maxCaptureBars, and its bar ticks times its bar count must equal totalTicks. The
                // first failure is reported and the test returns, rather than failing once for
                // every combination.
                if (limit < analysed || limit > maxCaptureBars || ticks != totalTicks(a))
                {
                    ADD_FAILURE() << bpm << " BPM " << numerator << "/" << denominator << ": "
                                  << limit << " bars arranged of " << analysed << ", " << ticks
                                  << " ticks";
                    return;
                }
            }
    EXPECT_LT(mostTicks, INT_MAX);
}

TEST(ArrangementBuilder, BarCountIsBoundedByACaptureLength)
{
    // At 128 BPM a 4/4 bar lasts 4 × 60 / 128 = 1.875 s, so 300 s holds 160 whole bars and the
    // bound is 161. A 6/8 bar at 120 BPM lasts 1.5 s, giving 200 bars and a bound of 201. A 4/4
    // bar at 150 BPM lasts 1.6 s, giving 187.5 bars, rounded up to 188.
    EXPECT_EQ(arrangementBarLimit(128.0, 4, 4), 161); // bar 160 starts right at 300 s
    EXPECT_EQ(arrangementBarLimit(120.0, 6, 8), 201);
    EXPECT_EQ(arrangementBarLimit(150.0, 4, 4), 188); // 187.5 bars
    EXPECT_EQ(arrangementBarLimit(125.0, 4, 4), 161); // slower tempi keep the 128 BPM bound
    EXPECT_EQ(arrangementBarLimit(10.0, 4, 4), 161);
    EXPECT_EQ(arrangementBarLimit(0.001, 4, 4), 161);
    EXPECT_EQ(arrangementBarLimit(1.0e12, 4, 4), maxCaptureBars);
    EXPECT_EQ(arrangementBarLimit(std::numeric_limits<double>::infinity(), 1, 256), maxCaptureBars);

    // A section a billion bars long is cut to the 161-bar bound of the default 128 BPM in 4/4.
    const auto a = buildDrumArrangement(sectionList({{"verse", 0, 1000000000}}), "edm",
                                        DspControls{}, HostMusicalContext{});
    EXPECT_EQ(a.totalBars, 161);
    expectWellFormed(a);

    // A 24-bar structure keeps all its bars at a tempo whose bars outlast the capture.
    const auto slow =
        buildDrumArrangement(sectionList({{"intro", 0, 4}, {"drop", 4, 20}, {"outro", 20, 24}}),
                             "edm", DspControls{}, hostContext(10.0, 4, 4));
    // The limit at 10 BPM is still 161, well above 24, so no bar is cut.
    EXPECT_EQ(slow.totalBars, 24);
    expectWellFormed(slow);
}

TEST(ArrangementBuilder, IllFormedSectionListsGiveValidArrangements)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The lists are out of order or overlapping, or have odd or empty labels, gaps, negative bars,
    // INT_MIN and INT_MAX bounds with an inverted section, non-finite or out-of-range energies,
    // empty or repeated breaks, or a single one-bar section. Each is built under every fill style
    // from 0 to 4.
    const std::vector<std::vector<ArrangementSection>> lists = {
        sectionList({{"drop", 16, 24}, {"verse", 8, 16}, {"intro", 0, 8}}),
        sectionList({{"verse", 0, 12}, {"drop", 4, 8}, {"verse", 6, 20}, {"drop", 0, 3}}),
        sectionList({{"", 0, 4}, {"???", 4, 8}, {"  ", 8, 9}, {"Bridge", 9, 12}}),
        sectionList({{"verse", 4, 8}, {"drop", 12, 16}, {"break", 20, 22}}),
        sectionList({{"verse", -20, -4}, {"drop", -3, 2}, {"outro", 2, 3}}),
        sectionList({{"verse", -20, -4}}),
        sectionList({{"verse", INT_MIN, INT_MAX}, {"drop", INT_MAX, INT_MAX}, {"build", 2, 1}}),
        sectionList({{"verse", 0, 8, nan},
                     {"drop", 8, 16, inf},
                     {"build", 16, 20, -inf},
                     {"break", 20, 24, 7.0f}}),
        sectionList({{"break", 0, 4}, {"break", 4, 8}, {"break", 8, 8}, {"drop", 8, 9, 2.0f}}),
        sectionList({{"verse", 0, 1}}),
    };
    for (std::size_t i = 0; i < lists.size(); ++i)
    {
        SCOPED_TRACE("list " + std::to_string(i));
        for (int fillStyle = 0; fillStyle <= 4; ++fillStyle)
            expectWellFormed(buildDrumArrangement(lists[i], "trap", withFillStyle(fillStyle),
                                                  hostContext(140, 4, 4)));
    }
    // Bars that are all negative leave nothing to arrange, while the list spanning INT_MIN to
    // INT_MAX is cut to the default 161-bar bound.
    EXPECT_EQ(buildDrumArrangement(lists[5], "edm", DspControls{}, HostMusicalContext{}).totalBars,
              0);
    EXPECT_EQ(buildDrumArrangement(lists[6], "edm", DspControls{}, HostMusicalContext{}).totalBars,
              161);
}

} // namespace
} // namespace tambrelo
