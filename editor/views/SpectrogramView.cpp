/*
 * Draws the spectrogram card in one of two modes: a centred placeholder text, or the heat map with
 * an optional status overlay (dimming, sweep line, pulsing dots, status text) and an optional
 * arrangement report of heading and text rows. Each setter stores its input and calls showLook.
 * showLook builds a Look from the held state at the current tick time, swaps it with the shown
 * one, and compares the two to repaint the whole view or only the marks and rows that moved. paint
 * draws from the shown Look plus the values, the heat-map image and the row layouts, so it matches
 * what showLook compared. paintHeatMap sets dimInImage, which paintStatus and paintReport read to
 * skip a dimming the image already holds, so it must run before them.
 */
#include "editor/views/SpectrogramView.h"

#include "editor/look/Fonts.h"
#include "editor/look/Palette.h"
#include "editor/look/SharedTexts.h"
#include "editor/views/MarqueeText.h"
#include "engine/model/Numeric.h"
#include "processor/capture/CaptureState.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tambrelo
{

namespace
{
// The status box shows from arming until the MIDI file is ready.
bool showsStatus(int state)
{
    // True for any state other than idle, ready and error.
    const auto s = captureStateFromInt(state);
    return s != CaptureState::idle && s != CaptureState::ready && s != CaptureState::error;
}

// Placeholder
constexpr float placeholderFontHeight = 13.0f;
constexpr int placeholderInset = 22;
constexpr int placeholderMaxLines = 2;

// Status overlay
constexpr double minProgressSeconds = 0.02;
constexpr juce::uint8 statusDimAlpha = 0x29;
constexpr double sweepPassesPerSecond = 0.18;
constexpr juce::uint8 sweepColumnAlpha = 0x3d;
constexpr juce::uint8 sweepLineAlpha = 0xd9;
constexpr float sweepLineThickness = 1.2f;
constexpr juce::uint8 statusBoxAlpha = 0x9e;
constexpr float statusBoxCorner = 3.0f;
constexpr float statusFontHeight = 12.6f;
constexpr juce::uint8 statusTextAlpha = 0xf0;
constexpr float activeDotDiameter = 7.0f;
constexpr float idleDotDiameter = 4.0f;
constexpr float idleDotAlpha = 0.34f;

// Report overlay
constexpr juce::uint8 reportDimAlpha = 0xc7;
constexpr int reportInsetX = 12;
constexpr int reportInsetY = 9;
constexpr int reportTitleHeight = 16;
constexpr float rowFontHeight = 10.2f;
constexpr int rowHeadingWidth = 132;
const char* const reportTitle = "ARRANGEMENT INTELLIGENCE";
const char* const noRepeatReportText = "No repeat pattern confirmed";
const char* const noRepeatShownText = "No repeated sections detected";

// Room around a moving mark (sweep, dot, text) that is painted again when it moves: its
// anti-aliased edges reach into the neighbouring pixels.
constexpr int moveMargin = 2;

// The confidence alone does not make a report worth showing.
bool isEmptyReport(const ArrangementReport& r)
{
    return r.arrangementLine.isEmpty() && r.barGrid.isEmpty() && r.transitions.isEmpty() &&
           r.repetition.isEmpty() && r.fills.isEmpty();
}

juce::uint8 alphaByte(float alpha)
{
    // Example: 0.34 x 255 = 86.7, which becomes 87; the result is clamped to 0 to 255.
    return static_cast<juce::uint8>(std::clamp(roundHalfAway(alpha * 255.0f), 0, 255));
}
} // namespace

std::vector<ReportRow> reportRowsFor(const ArrangementReport& report,
                                     const juce::String& summaryCaption,
                                     const juce::String& summaryText, bool summaryShown)
{
    // A low confidence changes only the structure row's heading, to POSSIBLE STRUCTURE.
    const bool lowConfidence = report.confidence.trim().equalsIgnoreCase("low");
    const bool noRepeat = report.repetition.trim().equalsIgnoreCase(noRepeatReportText);

    // The order and fixed heights of the rows; without a summary there are four rows of 17, 14, 14
    // and 14 pixels.
    std::vector<ReportRow> rows{
        {lowConfidence ? "POSSIBLE STRUCTURE:" : "STRUCTURE:", report.arrangementLine, 17},
        {"TRANSITIONS:", report.transitions, 14},
        {"REPETITION:", noRepeat ? juce::String(noRepeatShownText) : report.repetition, 14}};
    if (summaryShown)
    {
        // The single space keeps this heading-only row from being empty, so it gets space and its
        // heading is drawn.
        rows.push_back({"LAST GENERATED WITH:", " ", 12});
        rows.push_back({"CURRENT FEEL:", summaryCaption, 14});
        rows.push_back({"USER SETTINGS:", summaryText, 28});
    }
    rows.push_back({"TAMBRELO CONFIDENCE:", confidenceText(report.confidence), 14});
    return rows;
}

ReportLayout layoutReport(int width, int height, const std::vector<ReportRow>& rows)
{
    // Example for height 100: the area starts at y 9 and is 82 high; the title takes 16, the four
    // rows take 59, and 7 are left over.
    juce::Rectangle<int> area(reportInsetX, reportInsetY, std::max(width - 2 * reportInsetX, 0),
                              std::max(height - 2 * reportInsetY, 0));
    ReportLayout layout;
    layout.title = area.removeFromTop(std::min(reportTitleHeight, area.getHeight()));
    for (const auto& row : rows)
        layout.rows.push_back(row.text.isEmpty()
                                  ? juce::Rectangle<int>()
                                  : area.removeFromTop(std::min(row.height, area.getHeight())));
    return layout;
}

juce::String reportKeyFor(const ArrangementReport& report, const juce::String& summaryCaption,
                          const juce::String& summaryText)
{
    // The parts are joined with bars, and the confidence goes through confidenceText, so two
    // confidences with the same text give the same key.
    return report.arrangementLine + "|" + report.transitions + "|" + report.repetition + "|" +
           summaryCaption + "|" + summaryText + "|" + confidenceText(report.confidence);
}

juce::String spectrogramStatusText(int captureState, double capturedSeconds)
{
    if (!showsStatus(captureState))
        return {};
    // Armed shows the waiting text and listening the recording time; the other status states show
    // the analyzing text.
    switch (captureStateFromInt(captureState))
    {
    case CaptureState::armed:
        return waitingForAudioText;
    case CaptureState::listening:
        return recTimeText(capturedSeconds);
    default:
        return analyzingText;
    }
}

bool showsCaptureProgress(int captureState, double capturedSeconds)
{
    return captureStateFromInt(captureState) == CaptureState::listening &&
           capturedSeconds > minProgressSeconds;
}

int sweepX(double capturedSeconds, int width)
{
    // At 0.18 passes per second, 10 s gives 1.8 passes; the fraction 0.8 of a 300 px view puts the
    // sweep at x 240. The sweep wraps about every 5.6 s.
    const double passes = capturedSeconds * sweepPassesPerSecond;
    return roundHalfAway((passes - std::floor(passes)) * static_cast<double>(width));
}

std::array<StatusDot, 4> statusDots(int width, int height, double capturedSeconds, int tick)
{
    // Example for 300 x 100: aw 284, ah 18, spacing 18 (the minimum), y 84, and dot centres at x
    // 123.5, 141.5, 159.5 and 177.5.
    const int aw = std::max(width - 16, 0);
    const int ah = std::min(std::max(height - 14, 0), 18);
    const float spacing = std::max(static_cast<float>(aw) / 18.0f, 18.0f);
    const float y = static_cast<float>(std::max(height - 14, 0) + 7 - ah + ah / 2);
    // The active dot advances every half second of capture. The double modulo keeps a negative
    // count within 0 to 3; for example, 1.6 s makes dot 3 active.
    const int active =
        static_cast<int>(static_cast<juce::int64>(std::floor(2.0 * capturedSeconds)) % 4 + 4) % 4;
    // The active dot's alpha swings between 0.45 and 0.8 with the editor tick.
    const float pulse = 0.45f + 0.35f * (0.5f + 0.5f * std::sin(0.42f * static_cast<float>(tick)));

    std::array<StatusDot, 4> dots;
    for (int k = 0; k < 4; ++k)
    {
        const float x = static_cast<float>(aw / 2) + 8.0f - 2.0f * spacing + spacing / 2.0f +
                        static_cast<float>(k) * spacing;
        const bool isActive = k == active;
        dots[static_cast<size_t>(k)] = {{static_cast<float>(roundHalfAway(x)) + 0.5f, y},
                                        isActive ? activeDotDiameter : idleDotDiameter,
                                        alphaByte(isActive ? pulse : idleDotAlpha)};
    }
    return dots;
}

SpectrogramView::SpectrogramView()
{
    setInterceptsMouseClicks(false, false);
    // Every paint covers the whole view: the window need not paint what lies beneath it.
    setOpaque(true);
}

void SpectrogramView::setSpectrogram(const SpectrogramSnapshot& snapshot)
{
    // The values are compared element by element, so an identical snapshot leaves the heat map as
    // it is.
    const bool changed =
        snapshot.columns != columns || snapshot.bins != bins || snapshot.values != values;
    if (changed)
    {
        values = snapshot.values;
        columns = snapshot.columns;
        bins = snapshot.bins;
        heatMapStale = true;
    }
    showLook(changed);
}

void SpectrogramView::setStateInfo(int newState, int newTick, double newCapturedSeconds)
{
    state = newState;
    tick = newTick;
    capturedSeconds = newCapturedSeconds;
    showLook(false);
}

void SpectrogramView::setAnalysis(const ArrangementReport& newReport, bool show)
{
    report = newReport;
    // A report with no text is never shown, even when asked for.
    reportShown = show && !isEmptyReport(report);
    showLook(false);
}

void SpectrogramView::setGenerationSummary(const juce::String& caption, const juce::String& text,
                                           bool show)
{
    summaryCaption = caption;
    summaryText = text;
    // The summary rows need both a caption and a text.
    summaryShown = show && caption.isNotEmpty() && text.isNotEmpty();
    showLook(false);
}

SpectrogramView::Look SpectrogramView::lookNow()
{
    const int w = getWidth();
    const int h = getHeight();

    Look look;
    // Only a true idle state invites a scan; a value outside the known states is not one.
    look.placeholder =
        state == static_cast<int>(CaptureState::idle) && values.empty() && !reportShown;
    // The placeholder Look leaves every other field at its default.
    if (look.placeholder)
        return look;

    look.status = showsStatus(state);
    if (look.status)
    {
        look.statusText = spectrogramStatusText(state, capturedSeconds);
        look.progress = showsCaptureProgress(state, capturedSeconds);
        if (look.progress)
        {
            look.sweep = sweepX(capturedSeconds, w);
            look.dots = statusDots(w, h, capturedSeconds, tick);
        }
    }

    look.report = reportShown;
    if (look.report)
    {
        // Run before the row shifts, so a changed report scrolls from this tick's time.
        updateReportKey();
        look.rows = reportRowsFor(report, summaryCaption, summaryText, summaryShown);
        layOutRows(look.rows);
        for (const auto& rowLine : rowLines)
            look.rowWidths.push_back(rowLine.line.getWidth());

        const auto layout = layoutReport(w, h, look.rows);
        for (size_t r = 0; r < look.rows.size(); ++r)
        {
            const int textWidth =
                layout.rows[r].getWidth() - std::min(layout.rows[r].getWidth(), rowHeadingWidth);
            look.rowShifts.push_back(
                marqueeShift(look.rowWidths[r], textWidth, reportChangedMs, nowMs));
        }
    }
    return look;
}

void SpectrogramView::updateReportKey()
{
    // A change of what the rows say restarts their scrolling.
    const ReportKeyParts parts{report.arrangementLine, report.transitions, report.repetition,
                               report.confidence,      summaryCaption,     summaryText};
    // Six string comparisons settle the common case; the joined key is built only when a part
    // differs.
    const bool unchanged = parts == reportKeyParts;
    reportKeyParts = parts; // the strings just given: the next tick compares the same ones at once
    if (unchanged)
        return;
    const juce::String key = reportKeyFor(report, summaryCaption, summaryText);
    // A change that leaves the key the same, such as a confidence with the same text, keeps the
    // scroll running.
    if (key != reportKey)
    {
        reportKey = key;
        reportChangedMs = nowMs;
    }
}

void SpectrogramView::layOutRows(const std::vector<ReportRow>& rows)
{
    // Only rows whose text changed are laid out again, in capitals.
    rowLines.resize(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
    {
        auto& rowLine = rowLines[r];
        if (rowLine.text != rows[r].text)
            rowLine.line = MarqueeLine(boldUiFont(rowFontHeight), rows[r].text.toUpperCase());
        rowLine.text = rows[r].text; // as for the key's parts
    }
}

void SpectrogramView::showLook(bool heatMapChanged)
{
    nowMs = juce::Time::currentTimeMillis();
    Look next = lookNow();
    // next becomes the shown Look, and the one it replaces is kept for comparison.
    const Look previous = std::exchange(shown, next);

    const bool placeholderChanged = next.placeholder != previous.placeholder;
    // An unchanged placeholder needs no repaint.
    if (next.placeholder && !placeholderChanged)
        return; // the placeholder never moves, and hides the heat map
    // A change of mode, overlay or row content repaints everything.
    if (placeholderChanged || heatMapChanged || next.status != previous.status ||
        next.progress != previous.progress || next.report != previous.report ||
        next.rows != previous.rows)
    {
        repaint();
        return;
    }

    const int w = getWidth();
    const int h = getHeight();
    // The same rectangle paintStatus draws the text into, widened for anti-aliasing.
    if (next.statusText != previous.statusText)
        repaint(juce::Rectangle<int>(8, 7, std::max(w - 16, 0), std::min(std::max(h - 32, 0), 16))
                    .expanded(moveMargin));

    if (next.progress)
    {
        if (next.sweep != previous.sweep)
        {
            // Both the old and the new sweep columns are repainted, so the old mark is erased.
            repaint(juce::Rectangle<int>(previous.sweep, 0, 1, h).expanded(moveMargin, 0));
            repaint(juce::Rectangle<int>(next.sweep, 0, 1, h).expanded(moveMargin, 0));
        }
        for (size_t k = 0; k < next.dots.size(); ++k)
            if (next.dots[k] != previous.dots[k])
                for (const auto& dot : {previous.dots[k], next.dots[k]})
                    repaint(juce::Rectangle<float>(dot.diameter, dot.diameter)
                                .withCentre(dot.centre)
                                .getSmallestIntegerContainer()
                                .expanded(moveMargin));
    }

    if (next.report)
    {
        const auto layout = layoutReport(w, h, next.rows);
        // Only the scrolling text part of a row is repainted; its heading stays.
        for (size_t r = 0; r < next.rows.size(); ++r)
            if (next.rowShifts[r] != previous.rowShifts[r])
                repaint(layout.rows[r].withTrimmedLeft(
                    std::min(layout.rows[r].getWidth(), rowHeadingWidth)));
    }
}

void SpectrogramView::resized()
{
    // A new size changes every position, and the true argument forces a full repaint.
    showLook(true);
}

void SpectrogramView::paint(juce::Graphics& g)
{
    if (shown.placeholder)
    {
        paintPlaceholder(g);
        return;
    }

    paintHeatMap(g);
    if (shown.status)
        paintStatus(g);
    if (shown.report)
        paintReport(g);
}

void SpectrogramView::paintPlaceholder(juce::Graphics& g)
{
    g.fillAll(spectrogramBackgroundColour);
    g.setColour(textColour);
    g.setFont(uiFont(placeholderFontHeight));
    g.drawFittedText(placeholderText,
                     juce::Rectangle<int>(placeholderInset, placeholderInset,
                                          std::max(getWidth() - 2 * placeholderInset, 0),
                                          std::max(getHeight() - 2 * placeholderInset, 0)),
                     juce::Justification::centred, placeholderMaxLines);
}

void SpectrogramView::paintHeatMap(juce::Graphics& g)
{
    // The image holds exactly what the cells give when drawn one by one at the window's own
    // pixel size; a scaled window draws them one by one.
    dimInImage = false;
    // At a pixel scale other than 1 the cached image would not match, so the cells are drawn
    // directly and the overlays dim themselves.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        HeatMapImage::paintDirect(g, values, columns, bins, getWidth(), getHeight());
        return;
    }

    // The overlay's dimming covers the whole view right above the cells: it goes into the
    // image too (the report's only when no status is drawn between them).
    const juce::uint8 dim = shown.status   ? statusDimAlpha
                            : shown.report ? reportDimAlpha
                                           : juce::uint8(0);
    HeatMapImage::Layout layout;
    layout.width = getWidth();
    layout.height = getHeight();
    // The origin is relative to the top-level component, because the image's rounding depends on
    // where the view lies in the window.
    layout.origin = getTopLevelComponent()->getLocalPoint(this, juce::Point<int>());
    const auto& made = heatMap.layout();
    // The image is re-rendered for new values, a new size or origin, or a different dimming.
    if (heatMapStale || made.width != layout.width || made.height != layout.height ||
        made.origin != layout.origin || heatMap.dimming() != dim)
    {
        heatMap.render(values, columns, bins, layout, dim);
        heatMapStale = false;
    }
    g.drawImageAt(heatMap.image(), 0, 0);
    dimInImage = dim != 0;
}

void SpectrogramView::paintStatus(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    // The status dimming is drawn here only when the image does not already hold it.
    if (!dimInImage)
        g.fillAll(blackColour.withAlpha(statusDimAlpha));

    if (shown.progress)
    {
        const int x = shown.sweep;
        g.setColour(accentColour.withAlpha(sweepColumnAlpha));
        g.fillRect(x, 0, 1, h);
        g.setColour(accentColour.withAlpha(sweepLineAlpha));
        const float lineX = static_cast<float>(x) + 0.5f;
        g.drawLine(lineX, 0.0f, lineX, static_cast<float>(h), sweepLineThickness);
    }

    // Example: a height of 100 gives b = 16, so the box is 24 high at y 1 and the text is 16 high
    // at y 7.
    const int b = std::min(std::max(h - 32, 0), 16);
    g.setColour(blackColour.withAlpha(statusBoxAlpha));
    g.fillRoundedRectangle(juce::Rectangle<float>(3.0f, 1.0f,
                                                  static_cast<float>(std::max(w - 6, 0)),
                                                  static_cast<float>(b + 8)),
                           statusBoxCorner);

    g.setColour(accentColour.withAlpha(statusTextAlpha));
    g.setFont(boldUiFont(statusFontHeight));
    g.drawText(shown.statusText, juce::Rectangle<int>(8, 7, std::max(w - 16, 0), b),
               juce::Justification::centredLeft, true);

    if (shown.progress)
    {
        for (const auto& dot : shown.dots)
        {
            g.setColour(accentColour.withAlpha(dot.alpha));
            g.fillEllipse(
                juce::Rectangle<float>(dot.diameter, dot.diameter).withCentre(dot.centre));
        }
    }
}

void SpectrogramView::paintReport(juce::Graphics& g)
{
    // With a status shown, the image holds the status dimming, so the report's own dimming is
    // drawn on top of the status.
    if (!dimInImage || shown.status)
        g.fillAll(blackColour.withAlpha(reportDimAlpha));

    const auto& rows = shown.rows;
    const auto layout = layoutReport(getWidth(), getHeight(), rows);

    g.setColour(accentColour);
    g.setFont(boldUiFont(statusFontHeight));
    g.drawText(reportTitle, layout.title, juce::Justification::centredLeft, true);

    g.setFont(boldUiFont(rowFontHeight));
    for (size_t r = 0; r < rows.size(); ++r)
    {
        // Empty rows got empty rectangles from layoutReport and are skipped.
        if (rows[r].text.isEmpty())
            continue;
        const auto& rowArea = layout.rows[r];
        const int headingWidth = std::min(rowArea.getWidth(), rowHeadingWidth);

        g.setColour(mutedTextColour);
        g.drawText(rows[r].heading, rowArea.withWidth(headingWidth),
                   juce::Justification::centredLeft, true);
        g.setColour(textColour);
        // Every row scrolls from reportChangedMs, so the rows restart together when the key
        // changes.
        drawMarqueeText(g, rowLines[r].line, rowArea.withTrimmedLeft(headingWidth),
                        juce::Justification::centredLeft, reportChangedMs, nowMs);
    }
}

} // namespace tambrelo
