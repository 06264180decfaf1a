/*
 * Tests the section-labelling functions by the shapes and labels of what they return.
 * labelBarsIntoSections turns per-bar energies into labelled sections, relabelSectionEdges
 * rewrites only the labels of existing sections, and mergeAdjacentSections joins touching runs
 * that share a label. makeDurationStructure and makeDefaultArrangement build fixed five-part
 * layouts. The helpers expand sections back into one label per bar, so a test can ask about a
 * single bar. expectContiguous holds every producer to the same layout rule.
 */
#include "engine/analysis/SectionLabelling.h"

#include "tests/engine/analysis/AnalysisFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace tambrelo
{
namespace
{

// Repeats each section's label once per bar it covers. Index k is bar k only when the sections
// start at 0 and touch without gaps, which expectContiguous checks.
std::vector<std::string> barLabels(const std::vector<ArrangementSection>& sections)
{
    std::vector<std::string> labels;
    for (const auto& s : sections)
        for (int bar = s.startBar; bar < s.endBar; ++bar)
            labels.push_back(s.label.toStdString());
    return labels;
}

std::string labelOfBar(const std::vector<float>& energies, int bar, const DspControls& controls)
{
    // at() throws when the sections cover fewer bars than asked for, so a short result fails the
    // test instead of reading past the end.
    return barLabels(labelBarsIntoSections(energies, controls)).at(static_cast<size_t>(bar));
}

DspControls controlsAt(float value)
{
    DspControls c;
    // One value drives all three sensitivities, so a case moves whichever threshold its bar meets.
    c.breakSensitivity = c.buildSensitivity = c.dropSensitivity = value;
    return c;
}

void expectContiguous(const std::vector<ArrangementSection>& sections, int bars)
{
    // An ASSERT here returns only from this helper, so the calling test goes on to its later
    // checks.
    ASSERT_FALSE(sections.empty());
    EXPECT_EQ(sections.front().startBar, 0);
    EXPECT_EQ(sections.back().endBar, bars);
    for (size_t i = 0; i < sections.size(); ++i)
    {
        // Indices must be renumbered 0, 1, 2… in order, and every section must be at least one bar
        // long.
        EXPECT_EQ(sections[i].index, static_cast<int>(i));
        EXPECT_LT(sections[i].startBar, sections[i].endBar);
        if (i > 0)
        {
            EXPECT_EQ(sections[i].startBar, sections[i - 1].endBar);
        }
    }
}

TEST(SectionLabelling, ControlsMoveTheThresholds)
{
    // A middle bar of a flat 20-bar capture (g = 0.5), its neighbours at 0.5 or 0.3.
    struct Case
    {
        float barEnergy;
        float neighbours;
        float control;
        const char* expected;
    };
    const Case cases[] = {
        {0.23f, 0.3f, 5.0f, "break"},  {0.23f, 0.3f, 0.0f, "verse"},  // 0.24 against 0.12
        {0.11f, 0.3f, 0.0f, "break"},  {0.35f, 0.3f, 10.0f, "break"}, // 0.36 at 10
        {0.35f, 0.3f, 14.0f, "break"}, {0.11f, 0.3f, -3.0f, "break"}, // clamped to 0..10
        {0.13f, 0.3f, -3.0f, "verse"}, {0.35f, 0.3f, 5.0f, "verse"},
        {0.70f, 0.5f, 5.0f, "drop"},   {0.70f, 0.5f, 0.0f, "verse"}, // 0.64 against 0.78
        {0.79f, 0.5f, 0.0f, "drop"},   {0.55f, 0.5f, 10.0f, "drop"}, // 0.50 at 10
        {0.55f, 0.5f, 30.0f, "drop"},
    };
    for (const auto& c : cases)
    {
        // Bar 9 of 20 lies well clear of the first and last three bars, where intro and outro
        // labels take over on flat energy.
        std::vector<float> energies(20, c.neighbours);
        energies[9] = c.barEnergy;
        EXPECT_EQ(labelOfBar(energies, 9, controlsAt(c.control)), c.expected)
            << c.barEnergy << " at control " << c.control;
    }
}

TEST(SectionLabelling, EdgesOfTheCapture)
{
    std::vector<float> energies(24, 0.5f);
    auto sections = labelBarsIntoSections(energies, DspControls{});
    // Flat energy gives three intro bars, three outro bars, and verse everywhere between.
    EXPECT_EQ(test::sectionSummary(sections), "intro[0,3) verse[3,21) outro[21,24) ");
    expectContiguous(sections, 24);

    // Loud bars leave the intro and outro windows, except the first bar and the last two.
    energies[0] = energies[1] = energies[21] = energies[22] = energies[23] = 0.9f;
    const auto labels = barLabels(labelBarsIntoSections(energies, DspControls{}));
    EXPECT_EQ(labels[0], "intro");
    EXPECT_NE(labels[1], "intro");
    EXPECT_EQ(labels[2], "intro");
    EXPECT_NE(labels[21], "outro");
    EXPECT_EQ(labels[22], "outro");
    EXPECT_EQ(labels[23], "outro");

    // No bars give no sections; a single bar is labelled intro.
    EXPECT_TRUE(labelBarsIntoSections({}, DspControls{}).empty());
    EXPECT_EQ(test::sectionSummary(labelBarsIntoSections({0.4f}, DspControls{})), "intro[0,1) ");
}

TEST(SectionLabelling, RuleOrder)
{
    // A quiet bar mid-song is a break even when the bars after it rise steeply.
    std::vector<float> energies(20, 0.5f);
    energies[9] = 0.2f;
    // Bars 10 to 19 rise steeply after the quiet bar, yet the break label wins over build.
    for (int i = 10; i < 20; ++i)
        energies[static_cast<size_t>(i)] = 1.0f;
    EXPECT_EQ(labelOfBar(energies, 9, DspControls{}), "break");

    // A loud bar on a clear rise is a build (rise 0.2 to 0.95); on a small rise a drop.
    auto loudBar = [](float before)
    {
        std::vector<float> e(20, 0.5f);
        // Only bars 7 and 8 differ between the two calls. At 0.675 the climb into bar 9 is large
        // enough for build; at 0.825 the same loud bar becomes a drop.
        e[7] = e[8] = before;
        e[9] = 0.9f;
        e[10] = e[11] = 0.975f;
        return e;
    };
    EXPECT_EQ(labelOfBar(loudBar(0.675f), 9, DspControls{}), "build");
    EXPECT_EQ(labelOfBar(loudBar(0.825f), 9, DspControls{}), "drop");

    // A bar clearly quieter than the bars after it leads into them.
    std::vector<float> lead(20, 0.5f);
    lead[9] = 0.4f;
    // Bar 9 is not loud, only quieter than the two bars after it, and is still labelled build.
    lead[10] = lead[11] = 0.6f;
    EXPECT_EQ(labelOfBar(lead, 9, DspControls{}), "build");
}

TEST(SectionLabelling, RunsBecomeSectionsWithMeanEnergy)
{
    // Bar 8 sits in a run of 0.9 and bar 13 in a run of 0.1, the bars checked below.
    const std::vector<float> energies{0.3f, 0.3f, 0.5f, 0.5f, 0.5f, 0.5f, 0.9f, 0.9f, 0.9f, 0.9f,
                                      0.5f, 0.5f, 0.5f, 0.1f, 0.1f, 0.5f, 0.5f, 0.5f, 0.4f, 0.2f};
    const auto sections = labelBarsIntoSections(energies, DspControls{});
    expectContiguous(sections, 20);
    for (const auto& s : sections)
    {
        float sum = 0.0f;
        for (int bar = s.startBar; bar < s.endBar; ++bar)
            sum += energies[static_cast<size_t>(bar)];
        // A section's energy is the plain mean of its bars, e.g. bars 13 to 14 at 0.1 give 0.1.
        EXPECT_FLOAT_EQ(s.energy, sum / static_cast<float>(s.endBar - s.startBar));
    }
    EXPECT_EQ(sections.front().label, "intro");
    EXPECT_EQ(sections.back().label, "outro");
    EXPECT_EQ(barLabels(sections)[8], "drop");
    EXPECT_EQ(barLabels(sections)[13], "break");
}

struct RelabelCase
{
    // Each pair becomes a two-bar section in order, so n pairs span 2n bars.
    std::vector<std::pair<const char*, float>> sections;
    std::vector<std::string> expected;
};

TEST(SectionLabelling, RelabelEdges)
{
    const RelabelCase cases[] = {
        {{{"intro", 0.3f}, {"verse", 0.5f}, {"outro", 0.3f}}, {"intro", "drop", "outro"}},
        {{{"intro", 0.3f}, {"drop", 0.9f}, {"verse", 0.5f}, {"outro", 0.3f}},
         {"intro", "drop", "build", "outro"}},
        {{{"intro", 0.3f}, {"verse", 0.4f}, {"drop", 0.9f}, {"verse", 0.6f}, {"outro", 0.3f}},
         {"intro", "build", "drop", "verse", "outro"}},
        {{{"intro", 0.3f}, {"verse", 0.8f}, {"break", 0.1f}, {"verse", 0.8f}, {"outro", 0.3f}},
         {"intro", "drop", "build", "verse", "outro"}},
        {{{"verse", 0.6f}}, {"outro"}},
        {{{"verse", 0.6f}, {"verse", 0.6f}}, {"intro", "outro"}},
        // A build already there is kept; the lowest inner section becomes the break.
        {{{"verse", 0.3f}, {"build", 0.6f}, {"verse", 0.2f}, {"verse", 0.7f}, {"verse", 0.3f}},
         {"intro", "build", "break", "drop", "outro"}},
    };
    for (const auto& c : cases)
    {
        std::vector<ArrangementSection> sections;
        int bar = 0;
        for (const auto& [label, energy] : c.sections)
        {
            ArrangementSection s;
            s.label = label;
            s.startBar = bar;
            s.endBar = bar + 2;
            s.energy = energy;
            s.index = static_cast<int>(sections.size());
            sections.push_back(s);
            bar += 2;
        }
        // The copy shows that relabelling changes labels only; energies and start bars stay as
        // built.
        auto copy = sections;
        relabelSectionEdges(sections, bar);
        std::vector<std::string> labels;
        for (size_t i = 0; i < sections.size(); ++i)
        {
            labels.push_back(sections[i].label.toStdString());
            EXPECT_EQ(sections[i].energy, copy[i].energy);
            EXPECT_EQ(sections[i].startBar, copy[i].startBar);
        }
        EXPECT_EQ(labels, c.expected);

        // With a bar count of zero the call returns with the labels unchanged, checked on the
        // first one.
        relabelSectionEdges(copy, 0); // no bars: untouched
        EXPECT_EQ(copy.front().label, juce::String(c.sections.front().first));
    }
}

TEST(SectionLabelling, MergeJoinsTouchingEqualLabels)
{
    auto section = [](const char* label, int start, int end, float energy)
    {
        ArrangementSection s;
        s.label = label;
        s.startBar = start;
        s.endBar = end;
        s.energy = energy;
        // Every index starts at 9, so the loop below proves the merge renumbers them.
        s.index = 9;
        return s;
    };
    std::vector<ArrangementSection> sections{
        section("verse", 0, 2, 0.4f), section("verse", 2, 8, 0.6f), section("verse", 9, 10, 0.2f),
        section("drop", 10, 12, 0.9f), section("drop", 12, 14, 0.7f)};
    // verse[2,8) and verse[9,10) do not merge because bar 8 lies between them.
    mergeAdjacentSections(sections);
    ASSERT_EQ(test::sectionSummary(sections), "verse[0,8) verse[9,10) drop[10,14) ");
    // The merged energy is weighted by bars: (0.4·2 + 0.6·6) / 8 = 4.4 / 8 = 0.55. Likewise drop
    // gives (0.9·2 + 0.7·2) / 4 = 0.8.
    EXPECT_FLOAT_EQ(sections[0].energy, 0.55f);
    EXPECT_FLOAT_EQ(sections[1].energy, 0.2f);
    EXPECT_FLOAT_EQ(sections[2].energy, 0.8f);
    for (size_t i = 0; i < sections.size(); ++i)
        EXPECT_EQ(sections[i].index, static_cast<int>(i));

    std::vector<ArrangementSection> none;
    // An empty list is accepted and stays empty.
    mergeAdjacentSections(none);
    EXPECT_TRUE(none.empty());
}

TEST(SectionLabelling, DurationStructures)
{
    // Counts below 1 still give one intro bar. Below five bars the layout keeps the first `bars`
    // parts in order. At 24 bars the split is 4, 4, 8, 4, 4; at 160 it is 27, 27, 53, 27, 26, so
    // the drop gets about twice the other parts.
    const std::pair<int, const char*> cases[] = {
        {-4, "intro[0,1) "},
        {0, "intro[0,1) "},
        {1, "intro[0,1) "},
        {3, "intro[0,1) build[1,2) drop[2,3) "},
        {4, "intro[0,1) build[1,2) drop[2,3) break[3,4) "},
        {5, "intro[0,1) build[1,2) drop[2,3) break[3,4) outro[4,5) "},
        {7, "intro[0,2) build[2,3) drop[3,5) break[5,6) outro[6,7) "},
        {10, "intro[0,2) build[2,4) drop[4,7) break[7,9) outro[9,10) "},
        {24, "intro[0,4) build[4,8) drop[8,16) break[16,20) outro[20,24) "},
        {160, "intro[0,27) build[27,54) drop[54,107) break[107,134) outro[134,160) "},
    };
    for (const auto& [bars, expected] : cases)
        EXPECT_EQ(test::sectionSummary(makeDurationStructure(bars)), expected) << bars << " bars";

    const float energies[] = {0.35f, 0.62f, 0.92f, 0.18f, 0.40f};
    // Across 1 to 400 bars, the layout always has min(bars, 5) contiguous sections, and the k-th
    // section always carries the k-th fixed energy.
    for (int bars = 1; bars <= 400; ++bars)
    {
        const auto sections = makeDurationStructure(bars);
        expectContiguous(sections, bars);
        ASSERT_EQ(sections.size(), static_cast<size_t>(std::min(bars, 5))) << bars;
        for (size_t k = 0; k < sections.size(); ++k)
            EXPECT_EQ(sections[k].energy, energies[k]);
    }
}

TEST(SectionLabelling, DefaultArrangement)
{
    const auto sections = makeDefaultArrangement();
    EXPECT_EQ(test::sectionSummary(sections),
              "intro[0,4) build[4,8) drop[8,16) break[16,20) outro[20,24) ");
    expectContiguous(sections, 24);
    // Same bars as the 24-bar duration layout, but the drop and break energies differ from the
    // duration layout's 0.92 and 0.18.
    const float energies[] = {0.35f, 0.62f, 0.95f, 0.20f, 0.40f};
    for (size_t k = 0; k < sections.size(); ++k)
        EXPECT_EQ(sections[k].energy, energies[k]);
}

} // namespace
} // namespace tambrelo
