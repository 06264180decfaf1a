/*
 * Builds and lays out the quick-start card. The constructor styles a title, four step texts and
 * the fill-style heading and text as labels, and the CLOSE button hides the panel. resized places
 * them inside the centred modal card, each body row drawing its height from one shared budget so
 * the column cannot run past it.
 */
#include "editor/panels/HelpPanel.h"

#include "editor/panels/ModalCard.h"

namespace tambrelo
{

namespace
{
// Indexed by position in stepLabels, so it must hold exactly as many texts as that array has
// labels.
const char* const stepTexts[] = {
    "1. Insert Tambrelo on your master output and play your full mix. Check that the INPUT meter "
    "responds. The full mix gives Tambrelo more of the song's rhythm and structure to work with.",
    "2. Cue the section you want to capture, click SCAN AUDIO, then start playback. Capture "
    "starts when audio arrives. REC and the timer show that capture is running.",
    "3. Click STOP CAPTURE when you've captured the section you want. Stopping playback also ends "
    "the capture. When MIDI READY appears, drag the MIDI onto a track with a drum instrument, or "
    "use SAVE MIDI...",
    "4. Change the feel or fill style and click REGENERATE MIDI to use the same capture. Drag or "
    "save the new MIDI to hear the change in your DAW.",
};
const char* const fillStyleText =
    "ROLLS uses the original fills. BOUNCE uses short syncopations. In 4/4, TOM FILL descends on "
    "the last beat, SNARE BUILD crescendos, and DRUM STOP breaks the groove before the next "
    "downbeat.";

constexpr float titleHeight = 24.0f;
constexpr float bodyHeight = 14.0f;
constexpr float headingHeight = 17.0f;

// Body column: starts below the title with a fixed budget that each item takes from.
constexpr int bodyTop = 82;
// The rows ask for 340 pixels, 4 x (54 + 10) + 14 + 26 + 44, so with these sizes the budget never
// cuts one short.
constexpr int bodyBudget = 404;
constexpr int bodyWidth = 630;
constexpr int stepHeight = 54, stepGap = 10;
constexpr int headingGap = 14, headingRowHeight = 26, fillTextHeight = 44;
} // namespace

HelpPanel::HelpPanel()
{
    styleHelpLabel(*this, titleLabel, "Quick Start", titleHeight, true);
    for (size_t i = 0; i < stepLabels.size(); ++i)
        styleHelpLabel(*this, stepLabels[i], stepTexts[i], bodyHeight, false);
    styleHelpLabel(*this, fillStyleHeadingLabel, "Fill Style", headingHeight, true);
    styleHelpLabel(*this, fillStyleTextLabel, fillStyleText, bodyHeight, false);

    // Only hides the panel; it is shown again by whoever owns it.
    closeButton.onClick = [this] { setVisible(false); };
    addAndMakeVisible(closeButton);
}

void HelpPanel::paint(juce::Graphics& g)
{
    paintModalCard(g, getLocalBounds());
}

void HelpPanel::resized()
{
    const auto card = modalCardBounds(getLocalBounds());
    // a is the card's left edge, c its top and b the text column, 30 pixels in.
    const int a = card.getX(), c = card.getY(), b = a + 30;
    titleLabel.setBounds(b, c + 24, 440, 40);
    closeButton.setBounds(a + 564, c + 24, 96, 40);

    int y = c + bodyTop;
    int remaining = bodyBudget;
    // Gives each row at most what is left of the budget and deducts it; once the budget is spent,
    // later rows get height 0 and stack at the same y.
    const auto take = [&remaining](int wanted)
    {
        const int taken = std::min(wanted, remaining);
        remaining -= taken;
        return taken;
    };
    for (auto& step : stepLabels)
    {
        const int height = take(stepHeight);
        step.setBounds(b, y, bodyWidth, height);
        y += height + take(stepGap);
    }
    y += take(headingGap);
    const int headingRow = take(headingRowHeight);
    fillStyleHeadingLabel.setBounds(b, y, bodyWidth, headingRow);
    y += headingRow;
    fillStyleTextLabel.setBounds(b, y, bodyWidth, take(fillTextHeight));
}

} // namespace tambrelo
