#pragma once

#include "editor/views/HeatMapImage.h"
#include "editor/views/MarqueeText.h"
#include "engine/model/EngineRecords.h"
#include "processor/spectrum/SpectrogramSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>
#include <vector>

namespace tambrelo
{

// One row of the arrangement report overlay; a row with an empty text takes no room.
struct ReportRow
{
    juce::String heading;
    juce::String text;
    int height = 0;

    bool operator==(const ReportRow& o) const
    {
        return heading == o.heading && text == o.text && height == o.height;
    }
};

// The report rows in drawing order: structure, transitions, repetition, the generation summary
// (three rows, only when shown) and the confidence.
std::vector<ReportRow> reportRowsFor(const ArrangementReport& report,
                                     const juce::String& summaryCaption,
                                     const juce::String& summaryText, bool summaryShown);

// Where the report overlay's title and rows go in a view of the given size; a row with an empty
// text gets an empty rectangle and takes no room.
struct ReportLayout
{
    juce::Rectangle<int> title;
    std::vector<juce::Rectangle<int>> rows;
};
ReportLayout layoutReport(int width, int height, const std::vector<ReportRow>& rows);

// What the rows show, as one text: a change of it restarts their scrolling.
juce::String reportKeyFor(const ArrangementReport& report, const juce::String& summaryCaption,
                          const juce::String& summaryText);

// The text of the status box while capturing (1, 2) or working (3 to 5); empty otherwise.
juce::String spectrogramStatusText(int captureState, double capturedSeconds);

// The sweep and the dots show only while listening with some audio captured.
bool showsCaptureProgress(int captureState, double capturedSeconds);

// Whole-pixel x of the sweep line for the captured time in a view w wide.
int sweepX(double capturedSeconds, int width);

// The four progress dots: centres, diameters and alpha bytes.
struct StatusDot
{
    juce::Point<float> centre;
    float diameter = 0.0f;
    juce::uint8 alpha = 0;

    bool operator==(const StatusDot& o) const
    {
        return centre == o.centre && diameter == o.diameter && alpha == o.alpha;
    }
    bool operator!=(const StatusDot& o) const { return !(*this == o); }
};
std::array<StatusDot, 4> statusDots(int width, int height, double capturedSeconds, int tick);

// The spectrum heat map of the capture, its status while capturing or generating, and the
// arrangement report of the last generation. Draws only what the editor last handed it.
//
// The setters repaint only what their values change on screen: the whole view for a new
// spectrogram or another overlay, else the status text, the sweep, the dots or the scrolling
// report rows that moved; nothing when nothing moved. The heat map is drawn into an image when
// the snapshot changes, and copied from it while the overlays above it move.
class SpectrogramView : public juce::Component
{
public:
    static constexpr const char* placeholderText =
        "Insert Tambrelo on your master output and play your full mix.";

    SpectrogramView();

    void setSpectrogram(const SpectrogramSnapshot& snapshot);
    // The editor's tick: also the time at which the scrolling rows are drawn.
    void setStateInfo(int newState, int newTick, double newCapturedSeconds);
    void setAnalysis(const ArrangementReport& newReport, bool show);
    void setGenerationSummary(const juce::String& caption, const juce::String& text, bool show);

    bool isReportShown() const noexcept { return reportShown; }
    bool isSummaryShown() const noexcept { return summaryShown; }
    juce::int64 getReportChangedMs() const noexcept { return reportChangedMs; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    // What the view shows, as far as it can change between ticks.
    struct Look
    {
        bool placeholder = true;
        bool status = false;
        bool progress = false;
        juce::String statusText;
        int sweep = 0;
        std::array<StatusDot, 4> dots{};
        bool report = false;
        std::vector<ReportRow> rows;
        std::vector<float> rowWidths; // the row texts measured, for their scrolling
        std::vector<int> rowShifts;
    };

    // What the report key is made of: the key is composed again only when one of them changes.
    struct ReportKeyParts
    {
        juce::String arrangementLine, transitions, repetition, confidence;
        juce::String summaryCaption, summaryText;

        bool operator==(const ReportKeyParts& o) const
        {
            return arrangementLine == o.arrangementLine && transitions == o.transitions &&
                   repetition == o.repetition && confidence == o.confidence &&
                   summaryCaption == o.summaryCaption && summaryText == o.summaryText;
        }
    };

    // A report row's text as given, and laid out in upper case for drawing: made again only
    // when the text changes, so that a tick costs the same however long the text is.
    struct RowLine
    {
        juce::String text;
        MarqueeLine line;
    };

    Look lookNow();
    void updateReportKey();
    void layOutRows(const std::vector<ReportRow>& rows);
    void showLook(bool heatMapChanged);

    void paintHeatMap(juce::Graphics& g);
    void paintPlaceholder(juce::Graphics& g);
    void paintStatus(juce::Graphics& g);
    void paintReport(juce::Graphics& g);

    std::vector<float> values;
    int columns = 0;
    int bins = 0;

    ArrangementReport report;
    bool reportShown = false;

    juce::String summaryCaption;
    juce::String summaryText;
    bool summaryShown = false;

    int state = 0;
    int tick = 0;
    double capturedSeconds = 0.0;

    juce::String reportKey;
    std::optional<ReportKeyParts> reportKeyParts; // those of reportKey, once it is made
    juce::int64 reportChangedMs = 0;
    juce::int64 nowMs = 0; // the wall clock of the last change, at which the rows are drawn

    Look shown;
    std::vector<RowLine> rowLines; // those of shown.rows
    HeatMapImage heatMap;
    bool heatMapStale = true;
    bool dimInImage = false; // the overlay's dimming came with the heat map's image

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpectrogramView)
};

} // namespace tambrelo
