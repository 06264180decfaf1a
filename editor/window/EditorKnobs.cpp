// The behaviour knobs, the feel and fill-style choosers and the preset slots of the editor.
#include "editor/window/PluginEditor.h"

#include "editor/look/Fonts.h"
#include "editor/look/Palette.h"
#include "editor/look/SharedTexts.h"
#include "editor/window/ControlMapping.h"
#include "processor/PluginProcessor.h"
#include "processor/state/FillStyleTable.h"
#include "processor/state/PluginSettings.h"

#include <algorithm>

using namespace tambrelo;

namespace
{

constexpr float knobCaptionFontHeight = 10.8f;
constexpr double knobMinimum = 0.0;
constexpr double knobMaximum = 10.0;
constexpr double knobInterval = 0.1;
constexpr float rotaryStartRadians = 3.926991f; // 225 degrees
constexpr float rotaryEndRadians = 8.63938f;    // 495 degrees

int clampedSlot(int slot)
{
    // Slots run from 0 to numControlPresetSlots - 1. Any other index is pinned to the nearest end,
    // so -1 becomes 0.
    return std::clamp(slot, 0, numControlPresetSlots - 1);
}

} // namespace

void QuorvalentCadrilloAudioProcessorEditor::setupSlider(
    juce::Slider& knob, juce::Label& captionLabel, const juce::String& caption,
    const juce::String& lowText, const juce::String& highText, double defaultValue)
{
    captionLabel.setText(caption, juce::dontSendNotification);
    captionLabel.setColour(juce::Label::textColourId, accentColour);
    captionLabel.setFont(boldUiFont(knobCaptionFontHeight));
    captionLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(captionLabel);

    // The low and high end texts are stored on the knob itself, in its property set, under the
    // shared key names.
    knob.getProperties().set(knobLowText, lowText);
    knob.getProperties().set(knobHighText, highText);

    knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setLookAndFeel(&lookAndFeel);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // With a 0.1 interval, the knob takes 101 distinct values over 0..10.
    knob.setRange(knobMinimum, knobMaximum, knobInterval);

    // Text shown or typed for the knob goes through the -10..10 display scale, so entering -4 sets
    // the knob to 3.
    knob.textFromValueFunction = [](double value) { return knobTextFromValue(value); };
    knob.valueFromTextFunction = [](const juce::String& text) { return knobValueFromText(text); };

    // onValueChange is assigned only in wireControlPersistence, so this notification reaches the
    // processor only if that has already run.
    knob.setValue(defaultValue, juce::sendNotificationSync);
    // Alt-double-click returns the knob to the defaultValue passed in here.
    knob.setDoubleClickReturnValue(true, defaultValue, juce::ModifierKeys::altModifier);
    // The arc spans 270 degrees from start to end. Passing true stops a drag at either end instead
    // of wrapping round.
    knob.setRotaryParameters(rotaryStartRadians, rotaryEndRadians, true);
    addAndMakeVisible(knob);
}

void QuorvalentCadrilloAudioProcessorEditor::wireControlPersistence()
{
    // Every change to a knob or to the fill style goes to the processor immediately; there is no
    // separate apply step.
    for (auto* knob : knobs())
        knob->onValueChange = [this] { onBehaviourControlChanged(); };
    fillStyleBox.onChange = [this] { onBehaviourControlChanged(); };
    feelBox.onChange = [this] { onFeelChanged(); };
}

DspControls QuorvalentCadrilloAudioProcessorEditor::readControlsFromUi() const
{
    DspControls c;
    c.breakSensitivity = static_cast<float>(spaceKnob.getValue());
    c.buildSensitivity = static_cast<float>(riseKnob.getValue());
    c.dropSensitivity = static_cast<float>(impactKnob.getValue());
    c.creativity = static_cast<float>(movementKnob.getValue());
    c.stability = static_cast<float>(tightnessKnob.getValue());
    c.fillFrequency = static_cast<float>(fillsKnob.getValue());
    c.fillStyle =
        fillStyleTable[static_cast<size_t>(fillStyleRow(fillStyleBox.getSelectedId()))].id;
    return c;
}

void QuorvalentCadrilloAudioProcessorEditor::applyControlsToUi(const DspControls& c)
{
    // Each value goes to the knob at the same index in knobs(), so this list and knobs() must keep
    // the same order.
    const float values[] = {c.breakSensitivity, c.buildSensitivity, c.dropSensitivity,
                            c.creativity,       c.stability,        c.fillFrequency};
    const auto knobList = knobs();
    for (size_t k = 0; k < knobList.size(); ++k)
        knobList[k]->setValue(values[k], juce::dontSendNotification);

    // Recording the fill style stops the next refresh from treating it as a change made by the
    // host.
    lastFillStyle = c.fillStyle;
    fillStyleBox.setSelectedId(fillBoxIdForStyle(c.fillStyle), juce::dontSendNotification);
    spiderChartView.setValues(c);
}

void QuorvalentCadrilloAudioProcessorEditor::selectFeelFromStyleId(const juce::String& styleId)
{
    feelBox.setSelectedId(feelIdForStyle(styleId), juce::dontSendNotification);
}

juce::String QuorvalentCadrilloAudioProcessorEditor::selectedStyleId() const
{
    return styleIdForFeelId(feelBox.getSelectedId());
}

void QuorvalentCadrilloAudioProcessorEditor::updatePresetSlotSelection()
{
    // Clamping first means a stale index still leaves exactly one slot shown as selected.
    selectedPresetSlot = clampedSlot(selectedPresetSlot);
    for (int slot = 0; slot < static_cast<int>(presetSlotButtons.size()); ++slot)
        presetSlotButtons[static_cast<size_t>(slot)].setSelected(slot == selectedPresetSlot);
}

void QuorvalentCadrilloAudioProcessorEditor::onBehaviourControlChanged()
{
    const auto c = readControlsFromUi();
    // As in applyControlsToUi, this stops the refresh from re-selecting the fill box for the
    // editor's own change.
    lastFillStyle = c.fillStyle;
    processorRef.setDspControls(c);
    spiderChartView.setValues(c);
}

void QuorvalentCadrilloAudioProcessorEditor::onFeelChanged()
{
    processorRef.setSelectedStyle(selectedStyleId());
}

void QuorvalentCadrilloAudioProcessorEditor::onPresetSlotClicked(int slot)
{
    selectedPresetSlot = clampedSlot(slot);

    juce::String style;
    DspControls c;
    // When loadControlPreset fails, the slot still becomes the selected one, but the widgets keep
    // their current values.
    if (processorRef.loadControlPreset(selectedPresetSlot, style, c))
    {
        // Both calls work without notification, so neither onFeelChanged nor
        // onBehaviourControlChanged runs here.
        selectFeelFromStyleId(style);
        applyControlsToUi(c);
    }
    updatePresetSlotSelection();
}

void QuorvalentCadrilloAudioProcessorEditor::onSavePresetClicked()
{
    // The slot is clamped again in case selectedPresetSlot held an out-of-range value before any
    // slot was clicked.
    processorRef.saveControlPreset(clampedSlot(selectedPresetSlot), selectedStyleId(),
                                   readControlsFromUi());
    updatePresetSlotSelection();
}
