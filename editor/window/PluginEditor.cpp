/*
 * Builds the plug-in window, lays out its widgets at fixed positions and paints the background,
 * titles and INPUT meter. The constructor creates each widget and points its callbacks at handler
 * methods. It then restores the feel, controls and preset slot from the processor without
 * notification, installs the RepaintGate, starts the timer and refreshes once. resized places
 * everything in 900 x 500 coordinates, with the right-hand column measured from the width. The
 * destructor undoes the timer, listener and look-and-feel links before any member is destroyed.
 */
#include "editor/window/PluginEditor.h"

#include "editor/look/EmbeddedImages.h"
#include "editor/look/Fonts.h"
#include "editor/look/Palette.h"
#include "editor/window/ControlMapping.h"
#include "editor/window/RefreshRules.h"
#include "engine/model/NumberText.h"
#include "engine/model/Numeric.h"
#include "processor/PluginProcessor.h"
#include "processor/state/FillStyleTable.h"

using namespace tambrelo;

namespace
{

// Font height shared by the labels and the small painted captions.
constexpr float labelFontHeight = 11.0f;
// Passed to setupSlider as the default of all six knobs.
constexpr double knobDefault = 5.0;

// The INPUT meter: its caption on the left, eight segments in 11-pixel cells after it.
const juce::Rectangle<int> meterArea{337, 96, 121, 22};
// The caption takes 33 of the area's 121 pixels, which leaves 88, exactly eight 11-pixel cells.
constexpr int meterCaptionWidth = 33;
constexpr int meterCellWidth = 11;
// A segment is 8 x 7 and centred in its cell, so it sits (11 - 8) / 2 = 1 pixel in from the cell's
// left edge.
constexpr int meterSegmentWidth = 8;
constexpr int meterSegmentHeight = 7;
constexpr float meterSegmentCorner = 1.0f;
// Alpha out of 255 for unlit segments, roughly one sixth opacity.
constexpr juce::uint8 meterDimAlpha = 41;

// Sets the text without notification, so configuring a label fires no listener, and uses the bold
// font at the shared label height.
void configureLabel(juce::Label& label, const juce::String& text, juce::Colour colour,
                    juce::Justification justification)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(boldUiFont(labelFontHeight));
    label.setJustificationType(justification);
    label.setColour(juce::Label::textColourId, colour);
}

} // namespace

QuorvalentCadrilloAudioProcessorEditor::QuorvalentCadrilloAudioProcessorEditor(
    QuorvalentCadrilloAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner), processorRef(owner)
{
    // The host gets a copy it may import but not move, so the generated file stays intact.
    externalFileDrag = [](const juce::StringArray& files)
    { juce::DragAndDropContainer::performExternalDragDropOfFiles(files, false); };

    // Both images come from embedded data; paint falls back to a plain fill when the background
    // image is invalid.
    backgroundImage = tambrelo::backgroundImage();
    recLedImage = tambrelo::recLedImage();
    lookAndFeel.useEmbeddedResources();
    // Children that have no look and feel of their own draw with this one.
    setLookAndFeel(&lookAndFeel);

    configureLabel(feelLabel, "DRUM FEEL", accentColour, juce::Justification::centredLeft);
    addAndMakeVisible(feelLabel);

    // Each feel row's id becomes its item id; the default is selected silently before the
    // processor's saved style is applied further down.
    for (const auto& feel : feelTable)
        feelBox.addItem(feel.caption, feel.id);
    feelBox.setSelectedId(defaultFeelId, juce::dontSendNotification);
    feelBox.setColour(juce::ComboBox::textColourId, accentColour);
    addAndMakeVisible(feelBox);

    configureLabel(fillStyleLabel, "FILL STYLE", accentColour, juce::Justification::centredLeft);
    addAndMakeVisible(fillStyleLabel);

    fillStyleBox.setTitle("Fill style");
    // Item ids are row + 1 because a ComboBox reserves id 0 for no selection: row 0 is id 1, and
    // row 2 is id 3.
    for (size_t row = 0; row < fillStyleTable.size(); ++row)
        fillStyleBox.addItem(fillStyleTable[row].caption, static_cast<int>(row) + 1);
    fillStyleBox.setColour(juce::ComboBox::textColourId, accentColour);
    addAndMakeVisible(fillStyleBox);

    scanButton.setCaption("SCAN AUDIO");
    scanButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    scanButton.onClick = [this] { onScanClicked(); };
    addAndMakeVisible(scanButton);

    configureLabel(statusLabel, {}, textColour, juce::Justification::centred);
    // A scale of 1 keeps the status text from being squeezed horizontally.
    statusLabel.setMinimumHorizontalScale(1.0f);
    addAndMakeVisible(statusLabel);

    settingsButton.setImages(gearImage(), gearHoverImage(), gearDownImage());
    settingsButton.onClick = [this] { onSettingsClicked(); };
    addAndMakeVisible(settingsButton);

    helpButton.setButtonText("?");
    helpButton.setTitle("Help");
    styleAccentTextButton(helpButton);
    helpButton.onClick = [this] { onHelpClicked(); };
    addAndMakeVisible(helpButton);

    // Added hidden and transparent to clicks, so it can sit over the status line without taking
    // its presses.
    recLed.setImage(recLedImage);
    recLed.setInterceptsMouseClicks(false, false);
    recLed.setVisible(false);
    addChildComponent(recLed);

    // The three images are set as plain fields, so the target is repainted to show the idle one.
    midiDragTarget.idleImage = dragIdleImage();
    midiDragTarget.readyImage = dragReadyImage();
    midiDragTarget.pressedImage = dragPressedImage();
    midiDragTarget.repaint();
    midiDragTarget.onDragStart = [this] { onMidiDragStart(); };
    addAndMakeVisible(midiDragTarget);

    regenerateButton.setText("REGENERATE MIDI");
    regenerateButton.setEnabled(false);
    regenerateButton.onClick = [this] { onRegenerateClicked(); };
    addAndMakeVisible(regenerateButton);

    saveMidiButton.setText("SAVE MIDI...");
    saveMidiButton.setEnabled(false);
    saveMidiButton.onClick = [this] { onSaveMidiClicked(); };
    addAndMakeVisible(saveMidiButton);

    const juce::Image slotImages[] = {slotAImage(), slotBImage(), slotCImage()};
    const juce::Image slotSelectedImages[] = {slotASelectedImage(), slotBSelectedImage(),
                                              slotCSelectedImage()};
    // slot is captured by value, so each of the three buttons reports its own index 0, 1 or 2;
    // each image array has one entry per button.
    for (int slot = 0; slot < static_cast<int>(presetSlotButtons.size()); ++slot)
    {
        auto& button = presetSlotButtons[static_cast<size_t>(slot)];
        button.setToggleImages(slotImages[slot], slotSelectedImages[slot]);
        button.onClick = [this, slot] { onPresetSlotClicked(slot); };
        addAndMakeVisible(button);
    }

    savePresetButton.setToggleImages(savePresetImage(), savePresetSelectedImage());
    savePresetButton.onClick = [this] { onSavePresetClicked(); };
    addAndMakeVisible(savePresetButton);

    setupSlider(spaceKnob, spaceLabel, "SPACE", "Fuller", "Sparser", knobDefault);
    setupSlider(riseKnob, riseLabel, "RISE", "Subtle", "Active", knobDefault);
    setupSlider(impactKnob, impactLabel, "IMPACT", "Soft", "Hard", knobDefault);
    setupSlider(movementKnob, movementLabel, "MOVEMENT", "Steady", "Varied", knobDefault);
    setupSlider(tightnessKnob, tightnessLabel, "TIGHTNESS", "Loose", "Tight", knobDefault);
    setupSlider(fillsKnob, fillsLabel, "FILLS", "Fewer", "More", knobDefault);

    // Shown without notification: opening the window writes nothing to the processor.
    selectFeelFromStyleId(processorRef.getSelectedStyle());
    // The controls and preset slot are read back from the processor too, so a reopened window
    // shows the saved state.
    applyControlsToUi(processorRef.getDspControls());
    selectedPresetSlot = processorRef.getActiveControlPresetSlot();
    updatePresetSlotSelection();

    // Comes after the restoring calls above, so no handler it installs sees the values being put
    // back.
    wireControlPersistence();

    configureLabel(hintLabel, {}, accentColour, juce::Justification::centredLeft);
    hintLabel.setMinimumHorizontalScale(1.0f);
    addAndMakeVisible(hintLabel);

    // The views pass clicks through to the editor; the pointer watcher still sees moves over them
    // because it listens to nested children.
    for (juce::Component* view : {static_cast<juce::Component*>(&spectrogramView),
                                  static_cast<juce::Component*>(&spiderChartView),
                                  static_cast<juce::Component*>(&flowStateView)})
    {
        view->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*view);
    }

    // Both panels start hidden; resized stretches them over the whole window.
    settingsPanel.onClose = [this] { onSettingsClose(); };
    settingsPanel.onResetSettings = [this] { resetAllSettings(); };
    addChildComponent(settingsPanel);
    addChildComponent(helpPanel);

    // The event's own position: asking the window system where the pointer is would be a round
    // trip on every move.
    pointerWatcher.onMove = [this](const juce::MouseEvent& e)
    {
        // The event arrives relative to whichever child is under the pointer, so it is converted
        // to editor coordinates before the lookup.
        pointerHint = hintTextAt(e.getEventRelativeTo(this).getPosition());
        showHint();
    };
    addMouseListener(&pointerWatcher, true);

    // setCachedComponentImage hands the gate to the component, which deletes it; the raw pointer
    // kept here does not own it.
    repaintGate = new RepaintGate(*this);
    setCachedComponentImage(repaintGate);

    // Marked opaque because paint fills the whole bounds either way, with the image or with the
    // fallback colour.
    setOpaque(true);
    setResizable(false, false);
    // setSize triggers resized, which lays out the children.
    setSize(windowWidth, windowHeight);
    logUiScale();
    // Refreshing now means the first frame does not wait 41 ms for the timer.
    startTimer(timerIntervalMs);
    refreshFromProcessor();
}

QuorvalentCadrilloAudioProcessorEditor::~QuorvalentCadrilloAudioProcessorEditor()
{
    // The timer stops first so that no callback reaches members that are being torn down.
    stopTimer();
    removeMouseListener(&pointerWatcher);
    // The knobs and the editor drop their pointers to lookAndFeel here, in the destructor body,
    // before any member is destroyed.
    for (auto* knob : knobs())
        knob->setLookAndFeel(nullptr);
    setLookAndFeel(nullptr);
}

// The order matches the captions and x positions in resized, which pair them by index.
std::array<juce::Slider*, 6> QuorvalentCadrilloAudioProcessorEditor::knobs() noexcept
{
    return {&spaceKnob, &riseKnob, &impactKnob, &movementKnob, &tightnessKnob, &fillsKnob};
}

std::array<const juce::Slider*, 6> QuorvalentCadrilloAudioProcessorEditor::knobs() const noexcept
{
    return {&spaceKnob, &riseKnob, &impactKnob, &movementKnob, &tightnessKnob, &fillsKnob};
}

// Coordinates are for the fixed 900 x 500 window; the right column is offset from the width, so
// feelBox sits at 900 - 127 = 773.
void QuorvalentCadrilloAudioProcessorEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    feelLabel.setBounds(w - 208, 116, 82, 24);
    feelBox.setBounds(w - 127, 112, 104, 32);
    fillStyleLabel.setBounds(w - 208, 154, 82, 24);
    fillStyleBox.setBounds(w - 127, 150, 104, 32);
    scanButton.setBounds(515, 33, 104, 30);
    statusLabel.setBounds(475, 64, 184, 18);
    settingsButton.setBounds(w - 28, 15, 18, 17);
    // Help sits 25 pixels left of settings: 872 - 25 = 847.
    helpButton.setBounds(settingsButton.getX() - 25, 15, 18, 17);
    recLed.setBounds(534, 69, 7, 7);
    midiDragTarget.setBounds(w - 209, 196, 62, 62);
    regenerateButton.setBounds(w - 127, 212, 104, 31);
    saveMidiButton.setBounds(w - 127, 248, 104, 24);

    // The three slots are 19 pixels apart, and the save button follows at 644.
    constexpr int slotX[] = {585, 604, 623};
    for (size_t slot = 0; slot < presetSlotButtons.size(); ++slot)
        presetSlotButtons[slot].setBounds(slotX[slot], 439, 13, 13);
    savePresetButton.setBounds(644, 439, 13, 13);

    spectrogramView.setBounds(12, 121, 446, 156);
    spiderChartView.setBounds(494, 111, 146, 146);
    flowStateView.setBounds(w - 228, 289, 216, 166);

    juce::Label* const captions[] = {&spaceLabel,    &riseLabel,      &impactLabel,
                                     &movementLabel, &tightnessLabel, &fillsLabel};
    // Each caption starts 8 pixels right of its knob (42 against 34, and so on), and its top is 24
    // pixels above the knob's.
    constexpr int captionX[] = {42, 144, 242, 341, 442, 540};
    constexpr int knobX[] = {34, 136, 234, 333, 434, 532};
    const auto knobList = knobs();
    for (size_t k = 0; k < knobList.size(); ++k)
    {
        captions[k]->setBounds(captionX[k], 314, 88, 16);
        knobList[k]->setBounds(knobX[k], 338, 104, 98);
    }

    hintLabel.setBounds(15, 466, 870, 24);
    // When shown, the panels cover the whole window as overlays.
    settingsPanel.setBounds(0, 0, w, h);
    helpPanel.setBounds(0, 0, w, h);

    // Only the first call logs, so later layouts add no lines.
    logUiScale();
}

void QuorvalentCadrilloAudioProcessorEditor::paint(juce::Graphics& g)
{
    // Without the background image only the fallback colour is painted: no titles, meter or
    // captions.
    if (!backgroundImage.isValid())
    {
        g.fillAll(editorFallbackColour);
        return;
    }

    paintBackground(g);
    paintTitles(g);
    paintInputMeter(g);

    g.setColour(accentColour);
    g.setFont(uiFont(labelFontHeight));
    g.drawText("DRUM BEHAVIOR", 15, 296, 200, 22, juce::Justification::centredLeft, true);
}

void QuorvalentCadrilloAudioProcessorEditor::paintBackground(juce::Graphics& g)
{
    // Stretching the 1800 x 1000 picture on every frame would cost most of the frame; it is
    // resampled once for the display's pixel scale and then only copied.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // This is the window's size in device pixels, so at scale 2, 900 x 500 becomes 1800 x 1000;
    // the max keeps a zero-sized window from asking for an empty image.
    const int width = std::max(1, roundHalfAway(static_cast<float>(getWidth()) * scale));
    const int height = std::max(1, roundHalfAway(static_cast<float>(getHeight()) * scale));
    // The image is resampled only when that size changes, for example when the window moves to a
    // screen with another scale.
    if (scaledBackground.getWidth() != width || scaledBackground.getHeight() != height)
        scaledBackground =
            backgroundImage.rescaled(width, height, juce::Graphics::highResamplingQuality);

    // stretchToFit maps the device-pixel image back onto the logical bounds, one image pixel per
    // screen pixel.
    g.drawImage(scaledBackground, getLocalBounds().toFloat(),
                juce::RectanglePlacement::stretchToFit);
}

void QuorvalentCadrilloAudioProcessorEditor::paintTitles(juce::Graphics& g)
{
    g.setColour(accentColour);
    g.setFont(boldUiFont(26.0f));
    g.drawText("TAMBRELO", 15, 14, 390, 36, juce::Justification::centredLeft, true);

    g.setFont(uiFont(labelFontHeight));
    g.drawText("SONG-AWARE DRUM MIDI", 15, 49, 270, 20, juce::Justification::centredLeft, true);
    g.drawText("SPECTROGRAM FLOW / ARRANGEMENT INTELLIGENCE", 15, 96, 315, 22,
               juce::Justification::centredLeft, true);
    g.drawText("INPUT", meterArea.getX(), meterArea.getY(), meterCaptionWidth,
               meterArea.getHeight(), juce::Justification::centredLeft, true);
}

void QuorvalentCadrilloAudioProcessorEditor::paintInputMeter(juce::Graphics& g)
{
    auto cells = meterArea.withTrimmedLeft(meterCaptionWidth);
    // Segments are centred vertically: 96 + (22 - 7) / 2 = 103.
    const int y = meterArea.getY() + (meterArea.getHeight() - meterSegmentHeight) / 2;

    for (int i = 0; i < meterSegmentCount; ++i)
    {
        // Each pass cuts the next cell off the left, and the min keeps the last cut inside the
        // area; the first segment starts at 337 + 33 + 1 = 371.
        const auto cell = cells.removeFromLeft(std::min(meterCellWidth, cells.getWidth()));
        const int x = cell.getX() + (cell.getWidth() - meterSegmentWidth) / 2;
        // The first meterSegments segments are lit, so 0 shows all eight dim and 8 shows all eight
        // lit.
        g.setColour(i < meterSegments ? accentColour : accentColour.withAlpha(meterDimAlpha));
        g.fillRoundedRectangle(
            juce::Rectangle<int>(x, y, meterSegmentWidth, meterSegmentHeight).toFloat(),
            meterSegmentCorner);
    }
}

// Logs once per editor, on the first call, because the flag is set before the work.
void QuorvalentCadrilloAudioProcessorEditor::logUiScale()
{
    if (uiScaleLogged)
        return;
    uiScaleLogged = true;

    const auto screenArea = localAreaToGlobal(getLocalBounds());
    // The display is chosen by the window's screen rectangle; if none is found, the scale is taken
    // as 1.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(screenArea);
    const double displayScale = display != nullptr ? display->scale : 1.0;
    const double desktopScale = juce::Desktop::getInstance().getGlobalScaleFactor();

    // Both scales are written to three decimals, followed by the editor's size in screen
    // coordinates.
    juce::Logger::writeToLog("Quorvalent UI DPI: displayScale=" + decimalText(displayScale, 3) +
                             ", desktopScale=" + decimalText(desktopScale, 3) +
                             ", editor=" + juce::String(screenArea.getWidth()) + "x" +
                             juce::String(screenArea.getHeight()));
}
