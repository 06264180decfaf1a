/*
 * Tests the spectrogram view and the free functions that feed it. These give the status text and
 * capture progress per state, the sweep line and pulsing dots, and the report rows with their
 * layout and change key. Painted images of the view at 446 by 156 are checked too. The fixture
 * keeps one view for a whole test, so each test drives it in order with setStateInfo,
 * setSpectrogram, setAnalysis and setGenerationSummary before painting. Expected colours are built
 * with test::over from the palette, for example the ground shaded in its lower part.
 */
#include "editor/views/SpectrogramView.h"

#include "editor/look/Fonts.h"
#include "editor/look/Palette.h"
#include "editor/look/SharedTexts.h"
#include "editor/views/MarqueeText.h"
#include "tests/editor/views/ViewImages.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

// The arrangement line is wider than a 290 px row in the bold report font. The bar grid and fills
// are not among the rows, as the key test shows.
ArrangementReport sampleReport()
{
    ArrangementReport r;
    r.arrangementLine = "Intro (8) > Verse (16) > Build (8) > Drop (16) > Break (8) > Drop (16) "
                        "> Outro (8)";
    r.barGrid = "1-8 intro | 9-24 verse";
    r.transitions = "Build 25-32 rises into the drop";
    r.repetition = "Drop repeats at bar 57";
    r.fills = "Fill into bar 33";
    r.confidence = "medium";
    return r;
}

// Columns and bins are set independently of how many values there are, so tests can build
// snapshots that hold fewer values than cells.
SpectrogramSnapshot snapshotOf(std::vector<float> values, int columns, int bins)
{
    SpectrogramSnapshot s;
    s.values = std::move(values);
    s.columns = columns;
    s.bins = bins;
    return s;
}

TEST(SpectrogramStatus, TextAndProgressPerState)
{
    struct Case
    {
        int state;
        double seconds;
        juce::String text;
        bool progress;
    };
    // State 2 shows progress only from 0.03 s on, so 0.01 s gives the REC text without progress.
    // States 0, 6 and 7 return an empty text.
    const Case cases[] = {
        {0, 5.0, {}, false},
        {1, 0.0, waitingForAudioText, false},
        {2, 0.01, "REC 00:00", false},
        {2, 0.03, "REC 00:00", true},
        {2, 65.9, "REC 01:05", true},
        {3, 5.0, analyzingText, false},
        {5, 5.0, analyzingText, false},
        {6, 5.0, {}, false},
        {7, 5.0, {}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(spectrogramStatusText(c.state, c.seconds), c.text) << c.state;
        EXPECT_EQ(showsCaptureProgress(c.state, c.seconds), c.progress) << c.state;
    }
}

TEST(SpectrogramStatus, SweepCrossesTheViewEveryFiveAndAHalfSeconds)
{
    // The sweep crosses in 1 / 0.18 s, about 5.56 s, so 2 s and 2 s plus one crossing land on the
    // same x, 161 in a 446 px wide view.
    EXPECT_EQ(sweepX(0.03, 446), 2);
    EXPECT_EQ(sweepX(2.0, 446), 161);
    EXPECT_EQ(sweepX(1.0 / 0.18 + 2.0, 446), 161);
}

TEST(SpectrogramStatus, DotsAdvanceEveryHalfSecondAndPulse)
{
    // Four dots sit 24 px apart around the view's middle, at y 140 in a 156 px high view. The lit
    // dot is 7 across and the others 4.
    const auto dots = statusDots(446, 156, 0.03, 0);
    const float xs[] = {187.5f, 211.5f, 235.5f, 259.5f};
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(dots[k].centre.x, xs[k]) << k;
        EXPECT_FLOAT_EQ(dots[k].centre.y, 140.0f) << k;
    }
    EXPECT_EQ(dots[0].diameter, 7.0f);
    EXPECT_EQ(dots[0].alpha, 159); // 0.625 at tick 0
    EXPECT_EQ(dots[1].diameter, 4.0f);
    EXPECT_EQ(dots[1].alpha, 87); // 0.34

    // The lit dot moves on one every half second: at 1.6 s it is the fourth, and at 2.1 s it is
    // back to the first.
    EXPECT_EQ(statusDots(446, 156, 1.6, 0)[3].diameter, 7.0f);
    EXPECT_EQ(statusDots(446, 156, 2.1, 0)[0].diameter, 7.0f);
    // sin(0.42 x 4) is about 0.994: nearly the brightest pulse.
    EXPECT_EQ(statusDots(446, 156, 0.03, 4)[0].alpha, 204);

    // A tiny view keeps the minimum spacing of 18 and never places a dot above its top.
    const auto tiny = statusDots(10, 8, 0.03, 0);
    EXPECT_FLOAT_EQ(tiny[1].centre.x - tiny[0].centre.x, 18.0f);
    EXPECT_FLOAT_EQ(tiny[0].centre.y, 7.0f);
}

TEST(ReportRows, HeadingsTextsAndSummaryRows)
{
    auto report = sampleReport();
    report.confidence = "  Low ";
    report.repetition = " no repeat pattern CONFIRMED ";
    // With the summary on there are seven rows. They are the structure under its longer heading,
    // transitions, repetition, LAST GENERATED WITH with a single-space text, the preset, the user
    // settings and the confidence.
    const auto rows = reportRowsFor(report, "CLUB DRIVE", "SPACE 5 / RISE 7", true);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].heading, "POSSIBLE STRUCTURE:");
    EXPECT_EQ(rows[0].text, report.arrangementLine);
    EXPECT_EQ(rows[1].heading, "TRANSITIONS:");
    // The padded, mixed-case "no repeat pattern CONFIRMED" is replaced by a fixed sentence.
    EXPECT_EQ(rows[2].text, "No repeated sections detected");
    EXPECT_EQ(rows[3].heading, "LAST GENERATED WITH:");
    EXPECT_EQ(rows[3].text, " ");
    EXPECT_EQ(rows[4].text, "CLUB DRIVE");
    EXPECT_EQ(rows[5].heading, "USER SETTINGS:");
    EXPECT_EQ(rows[6].heading, "TAMBRELO CONFIDENCE:");
    // Confidence is trimmed and lower-cased.
    EXPECT_EQ(rows[6].text, "low");

    report = sampleReport();
    // Without the summary only four rows remain, and the structure heading is the short one.
    const auto plain = reportRowsFor(report, "CLUB DRIVE", "SPACE 5", false);
    ASSERT_EQ(plain.size(), 4u); // the confidence row follows the repetition row
    EXPECT_EQ(plain[0].heading, "STRUCTURE:");
    EXPECT_EQ(plain[2].text, report.repetition);
    EXPECT_EQ(plain[3].text, "medium");
}

TEST(ReportRows, LayoutOfTheEditorsView)
{
    const auto rows = reportRowsFor(sampleReport(), "CLUB DRIVE", "SPACE 5", true);
    // Rows are 422 wide (446 - 2 × 12) and start under a 16 px title at y 9. They stack without
    // gaps (25 + 17 = 42, and so on); the 28 px row is two lines high, and the last row ends at
    // 138.
    const auto layout = layoutReport(446, 156, rows);
    EXPECT_EQ(layout.title, juce::Rectangle<int>(12, 9, 422, 16));
    const int tops[] = {25, 42, 56, 70, 82, 96, 124};
    const int heights[] = {17, 14, 14, 12, 14, 28, 14};
    ASSERT_EQ(layout.rows.size(), 7u);
    for (size_t r = 0; r < 7; ++r)
        EXPECT_EQ(layout.rows[r], juce::Rectangle<int>(12, tops[r], 422, heights[r])) << r;
    EXPECT_EQ(layout.rows[6].getBottom(), 138);

    // An empty row takes no room; rows shrink to what is left of a short view.
    auto report = sampleReport();
    report.transitions = {};
    // In a 60 px view the empty transitions row gets no height. The next row is cut to 9 px, from
    // 42 to 51, and later rows get none.
    const auto shortLayout = layoutReport(446, 60, reportRowsFor(report, {}, {}, false));
    EXPECT_TRUE(shortLayout.rows[1].isEmpty());
    EXPECT_EQ(shortLayout.rows[2], juce::Rectangle<int>(12, 42, 422, 9));
    EXPECT_EQ(shortLayout.rows[3].getHeight(), 0);
}

TEST(ReportRows, KeyChangesWithShownContentOnly)
{
    const auto report = sampleReport();
    // The key follows only what the rows show: the bar grid and fills leave it unchanged, while
    // the preset and confidence change it.
    const auto key = reportKeyFor(report, "CLUB DRIVE", "SPACE 5");
    auto otherGrid = report;
    otherGrid.barGrid = "different";
    otherGrid.fills = "different";
    EXPECT_EQ(reportKeyFor(otherGrid, "CLUB DRIVE", "SPACE 5"), key);
    EXPECT_NE(reportKeyFor(report, "HOUSE FLOW", "SPACE 5"), key);
    auto high = report;
    high.confidence = "High";
    EXPECT_NE(reportKeyFor(high, "CLUB DRIVE", "SPACE 5"), key);
}

class SpectrogramViewPaint : public testing::Test
{
protected:
    SpectrogramViewPaint() { view.setSize(446, 156); }

    juce::Image paint(const juce::String& name)
    {
        auto image = test::paintView(view);
        test::saveArtefact(image, "spectrogram-" + name);
        return image;
    }

    // A capture-like snapshot: a band of heat that rises over time.
    static SpectrogramSnapshot risingSnapshot()
    {
        const int columns = 240;
        const int bins = 72;
        std::vector<float> values(static_cast<size_t>(columns * bins));
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < bins; ++j)
            {
                // A parabola of heat 12 bins wide on each side, clamped at zero. Its centre moves
                // from bin 10 towards bin 50 across the 240 columns.
                const float centre = 10.0f + 40.0f * static_cast<float>(i) / columns;
                const float d = (static_cast<float>(j) - centre) / 12.0f;
                values[static_cast<size_t>(i * bins + j)] = std::max(0.0f, 1.0f - d * d);
            }
        return snapshotOf(std::move(values), columns, bins);
    }

    static juce::Colour cellOver(juce::Colour under, float v)
    {
        // Cells are drawn in the heat colour at alpha 0xe6 over what lies beneath.
        return test::over(under, spectrogramColour(v).withAlpha(juce::uint8(0xe6)));
    }

    // The view's ground, and the same ground under black at alpha 0x2e, the shade of its lower
    // part.
    const juce::Colour ground = spectrogramHotColour;
    const juce::Colour shadedGround =
        test::over(spectrogramHotColour, blackColour.withAlpha(juce::uint8(0x2e)));

    SpectrogramView view;
};

TEST_F(SpectrogramViewPaint, PlaceholderBeforeAnyScan)
{
    const auto image = paint("placeholder");
    EXPECT_TRUE(test::pixelNear(image, 2, 2, spectrogramBackgroundColour));
    EXPECT_TRUE(test::pixelNear(image, 443, 153, spectrogramBackgroundColour));
    // The placeholder draws something in the middle but leaves the top 20 rows plain.
    EXPECT_GT(test::pixelsUnlike(image, {22, 22, 402, 112}, spectrogramBackgroundColour), 100);
    EXPECT_EQ(test::pixelsUnlike(image, {0, 0, 446, 20}, spectrogramBackgroundColour, 2), 0);

    // Only state 0 is idle here: an unknown state shows the plain ground.
    for (const int unknown : {-1, 8})
    {
        view.setStateInfo(unknown, 0, 0.0);
        const auto plain = test::paintView(view);
        EXPECT_EQ(test::pixelsUnlike(plain, {0, 0, 446, 80}, ground, 2), 0) << unknown;
    }
}

TEST_F(SpectrogramViewPaint, LeftOverValuesInTheIdleStateShowTheHeatMapOnly)
{
    // Two columns of two bins: cell (0, 0) hot, (0, 1) at the drawing limit, (1, 1) just above.
    view.setSpectrogram(snapshotOf({1.0f, 0.005f, 0.0f, 0.006f}, 2, 2));
    const auto image = paint("idle-cells");

    // With two columns over 446 px, column 0 fills the left half (x 100) and column 1 the right (x
    // 300). Bin 0 is the lower row at y 140 and bin 1 the upper at y 30.
    EXPECT_TRUE(test::pixelNear(image, 100, 140, cellOver(shadedGround, 1.0f)));
    EXPECT_TRUE(test::pixelNear(image, 100, 30, ground));        // 0.005 is not drawn
    EXPECT_TRUE(test::pixelNear(image, 300, 140, shadedGround)); // 0 is not drawn
    EXPECT_TRUE(test::pixelNear(image, 300, 30, cellOver(ground, 0.006f)));
    EXPECT_TRUE(test::pixelNear(image, 300, 92, shadedGround)); // the ground's shade from 0.58 h
    EXPECT_TRUE(test::pixelNear(image, 300, 89, ground));
    // In the idle state no status box covers the top right corner.
    EXPECT_TRUE(test::pixelNear(image, 440, 3, cellOver(ground, 0.006f))); // no status box
}

TEST_F(SpectrogramViewPaint, ShortSnapshotsAndEmptyShapesDrawOnlyWhatTheyHold)
{
    view.setStateInfo(6, 0, 10.0);
    view.setSpectrogram(snapshotOf({1.0f, 1.0f, 1.0f}, 2, 2)); // the last cell is missing
    auto image = paint("short-snapshot");
    EXPECT_TRUE(test::pixelNear(image, 300, 30, ground));
    EXPECT_TRUE(test::pixelNear(image, 300, 140, cellOver(shadedGround, 1.0f)));

    // Zero columns, zero bins or no values leave only the ground and its shade.
    for (const auto& snapshot :
         {snapshotOf({1.0f}, 0, 72), snapshotOf({1.0f}, 3, 0), snapshotOf({}, 3, 72)})
    {
        view.setSpectrogram(snapshot);
        image = test::paintView(view);
        EXPECT_TRUE(test::pixelNear(image, 2, 150, shadedGround));
        EXPECT_TRUE(test::pixelNear(image, 2, 2, ground));
    }
}

TEST_F(SpectrogramViewPaint, StatusBoxWithoutProgressJustAfterTheFirstBlock)
{
    // Expected colours with the capture dimming at alpha 0x29, and the status box at alpha 0x9e
    // over that.
    const auto dimmed = test::over(shadedGround, blackColour.withAlpha(juce::uint8(0x29)));
    const auto dimmedTop = test::over(ground, blackColour.withAlpha(juce::uint8(0x29)));
    const auto box = test::over(dimmedTop, blackColour.withAlpha(juce::uint8(0x9e)));

    // At 0.01 s the box and REC 00:00 show, but neither the sweep nor the dots, as
    // showsCaptureProgress gives.
    view.setStateInfo(2, 0, 0.01);
    auto image = paint("listening-0.01s");
    EXPECT_TRUE(test::pixelNear(image, 430, 4, box));
    EXPECT_TRUE(test::pixelNear(image, 1, 4, dimmedTop));           // the box's rounded corner
    EXPECT_GT(test::pixelsUnlike(image, {8, 7, 100, 16}, box), 20); // "REC 00:00"
    EXPECT_TRUE(test::pixelNear(image, 2, 100, dimmed));            // no sweep
    EXPECT_TRUE(test::pixelNear(image, 187, 140, dimmed));          // no dots

    // From 0.03 s the sweep is at x 2, the first dot is lit at alpha 159 and the second shows at
    // 87, as statusDots gives.
    view.setStateInfo(2, 0, 0.03);
    image = paint("listening-0.03s");
    EXPECT_GT(image.getPixelAt(2, 100).getGreen(), 150); // the sweep at x 2
    EXPECT_TRUE(test::pixelNear(image, 187, 140,
                                test::over(dimmed, accentColour.withAlpha(juce::uint8(159)))));
    EXPECT_TRUE(test::pixelNear(image, 211, 140,
                                test::over(dimmed, accentColour.withAlpha(juce::uint8(87))), 3));
}

TEST_F(SpectrogramViewPaint, CaptureAndWorkingStates)
{
    view.setSpectrogram(risingSnapshot());
    for (const auto& [state, seconds, name] :
         {std::tuple{1, 0.0, "armed"}, std::tuple{2, 7.4, "listening"},
          std::tuple{4, 11.2, "working"}})
    {
        // In each of these states the pixel at the top right stays dark under the status box.
        view.setStateInfo(state, 12, seconds);
        const auto image = paint(name);
        const auto box = image.getPixelAt(430, 4);
        EXPECT_LT(box.getBrightness(), 0.45f) << name; // the dark status box
    }
}

TEST_F(SpectrogramViewPaint, ReportOverlayOnlyWithAReport)
{
    view.setStateInfo(6, 0, 30.0);
    auto empty = sampleReport();
    // A report with every text empty is not shown even when enabled, so nothing covers the ground.
    empty.arrangementLine = empty.barGrid = empty.transitions = empty.repetition = empty.fills = {};
    empty.confidence = "high";
    view.setAnalysis(empty, true);
    EXPECT_FALSE(view.isReportShown());
    auto image = paint("ready-no-report");
    EXPECT_TRUE(test::pixelNear(image, 440, 3, ground));

    view.setAnalysis(sampleReport(), true);
    view.setGenerationSummary("CLUB DRIVE",
                              "SPACE 5 / RISE 7 / IMPACT 5 / MOVEMENT 6 / "
                              "TIGHTNESS 5 / FILLS 4 / ROLLS",
                              true);
    EXPECT_TRUE(view.isReportShown());
    EXPECT_TRUE(view.isSummaryShown());
    image = paint("ready-report");
    // The report overlay is black at alpha 0xc7, over the ground above and over the shade below.
    const auto overlay = test::over(ground, blackColour.withAlpha(juce::uint8(0xc7)));
    const auto shadedOverlay = test::over(shadedGround, blackColour.withAlpha(juce::uint8(0xc7)));
    EXPECT_TRUE(test::pixelNear(image, 440, 3, overlay));
    EXPECT_TRUE(test::pixelNear(image, 440, 150, shadedOverlay));

    // Title in the accent; heading in the muted grey; texts from x 144.
    int accentPixels = 0;
    for (int x = 12; x < 200; ++x)
        for (int y = 9; y < 25; ++y)
            if (test::pixelNear(image, x, y, accentColour, 40))
                ++accentPixels;
    EXPECT_GT(accentPixels, 20);
    // Headings take the column from x 12 to 144, and texts start at 144, 290 wide.
    EXPECT_GT(test::pixelsUnlike(image, {12, 25, 132, 17}, overlay), 20);
    EXPECT_GT(test::pixelsUnlike(image, {144, 25, 290, 17}, overlay), 20);
    EXPECT_EQ(test::pixelsUnlike(image, {12, 139, 422, 8}, shadedOverlay, 3), 0); // rows end at 138

    // Over a heat map, with a low confidence and no summary: for a look by eye.
    auto low = sampleReport();
    low.confidence = "Low ";
    view.setSpectrogram(risingSnapshot());
    view.setAnalysis(low, true);
    view.setGenerationSummary({}, {}, false);
    paint("ready-report-low-confidence");

    // With the report hidden, the summary does not show either, here with an empty settings text.
    view.setAnalysis(sampleReport(), false);
    EXPECT_FALSE(view.isReportShown());
    view.setGenerationSummary("CLUB DRIVE", {}, true);
    EXPECT_FALSE(view.isSummaryShown());
}

TEST_F(SpectrogramViewPaint, NewContentRestartsTheRowsScrolling)
{
    view.setStateInfo(6, 0, 30.0);
    view.setAnalysis(sampleReport(), true);
    view.setGenerationSummary("CLUB DRIVE", "SPACE 5", true);
    test::paintView(view);
    // After the first paint the change time is set.
    const auto first = view.getReportChangedMs();
    EXPECT_GT(first, 0);

    juce::Thread::sleep(5);
    test::paintView(view);
    EXPECT_EQ(view.getReportChangedMs(), first); // same content keeps scrolling in step
    view.setAnalysis(sampleReport(), true);      // the same texts in new strings
    EXPECT_EQ(view.getReportChangedMs(), first);

    // A different preset changes the key, so the next paint gives a later change time. The earlier
    // sleep ensures the clock has moved.
    view.setGenerationSummary("HOUSE FLOW", "SPACE 5", true);
    test::paintView(view);
    EXPECT_GT(view.getReportChangedMs(), first);
}

// The host's tempo and metre bounds make structure lines of hundreds of thousands of characters:
// a paint draws what the row shows of one, as of a normal song's line that scrolls too.
TEST_F(SpectrogramViewPaint, ALongStructureLineDrawsOnlyWhatItsRowShows)
{
    const auto normal = sampleReport();
    // The normal line already overflows the 290 px row, so both lines scroll and their glyph
    // counts compare like with like.
    ASSERT_GT(marqueeTextWidth(boldUiFont(10.2f), normal.arrangementLine.toUpperCase()), 290.0f);
    view.setStateInfo(6, 0, 30.0);
    view.setAnalysis(normal, true);
    const int normalGlyphs = test::glyphsPaintedBy(view);

    auto longer = normal;
    longer.arrangementLine = "Intro";
    // Builds a line of at least 50,000 characters, which must draw fewer than 40 glyphs more than
    // the normal line.
    while (longer.arrangementLine.length() < 50'000)
        longer.arrangementLine << " -> Verse -> Build -> Drop -> Break";
    longer.arrangementLine << " -> Outro";
    view.setAnalysis(longer, true);
    EXPECT_LT(test::glyphsPaintedBy(view), normalGlyphs + 40);
}

} // namespace
} // namespace tambrelo
