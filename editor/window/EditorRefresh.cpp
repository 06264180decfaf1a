// The editor's 41 ms timer and the refresh that takes the processor's state into the widgets.
#include "editor/window/PluginEditor.h"

#include "editor/look/SharedTexts.h"
#include "editor/window/ControlMapping.h"
#include "editor/window/RefreshRules.h"
#include "processor/PluginProcessor.h"

using namespace tambrelo;

namespace
{

// The ready blink after a regenerate: each phase lasts four ticks, six phase changes in all.
constexpr int blinkPhaseTicks = 4;
// Counting from startMidiReadyBlink, the phase flips at ticks 4, 8, and so on up to 24, and the
// blink stops on the sixth flip. That gives three on phases over 24 ticks, about a second at 41 ms
// per tick.
constexpr int blinkPhaseChanges = 6;

constexpr int midiAreaMargin = 4;

const juce::Rectangle<int> meterRepaintArea{337, 96, 121, 22};

bool containsPoint(const juce::Component& child, juce::Point<int> p)
{
    const auto b = child.getBounds();
    // Right and bottom edges are excluded, so a point on a shared border belongs to only one of
    // two adjoining widgets.
    return p.x >= b.getX() && p.y >= b.getY() && p.x < b.getRight() && p.y < b.getBottom();
}

} // namespace

void QuorvalentCadrilloAudioProcessorEditor::timerCallback()
{
    ++tickCount;
    // The gate is open only while the editor is on screen.
    repaintGate->setOpen(screenPresence.isOnScreen(*this));
    // The timeout is checked before the refresh, so a capture that has just timed out shows up in
    // this tick's snapshot.
    processorRef.checkCaptureTimeout();
    refreshFromProcessor();
    // This runs after the refresh, so a blink started by refreshFromProcessor takes its first step
    // in the same tick.
    tickMidiReadyBlink();
}

void QuorvalentCadrilloAudioProcessorEditor::refreshFromProcessor()
{
    const auto s = processorRef.getUiSnapshot();
    const int state = s.state;

    scanButton.setEnabled(scanEnabledInState(state));
    feelBox.setEnabled(choosersEnabledInState(state));
    fillStyleBox.setEnabled(choosersEnabledInState(state));

    // A host state restore changes the fill style under an open editor.
    const int fillStyle = processorRef.getDspControls().fillStyle;
    // The editor's own edits also update lastFillStyle, so the box is only re-selected for changes
    // made elsewhere.
    if (fillStyle != lastFillStyle)
    {
        lastFillStyle = fillStyle;
        fillStyleBox.setSelectedId(fillBoxIdForStyle(fillStyle), juce::dontSendNotification);
    }

    scanButton.setCaption(scanCaptionForState(state));
    statusLabel.setText(statusLineForState(state, s.capturedSeconds), juce::dontSendNotification);
    recLed.setVisible(recLedShownInState(state));

    const int segments = meterSegmentsForLevel(s.inputLevel);
    // Repainting only when the segment count changes, and only the meter's rectangle, avoids a
    // repaint of that area on every tick.
    if (segments != meterSegments)
    {
        meterSegments = segments;
        repaint(meterRepaintArea);
    }

    regenerateButton.setEnabled(s.midiReady);
    saveMidiButton.setEnabled(s.midiReady);

    // This must run before previousState is updated at the end, because it looks for the step into
    // ready.
    commitPendingGenerationSummary(state);

    midiFilePath = s.midiReady ? s.generatedMidi.getFullPathName() : juce::String();
    midiDragTarget.setMidiFile(midiFilePath);

    // A blink in progress is left for tickMidiReadyBlink to finish; otherwise, a part that is not
    // ready leaves the target not blinking.
    if (!s.midiReady && !midiReadyBlinking)
        midiDragTarget.setBlink(false, false);

    if (s.midiReady != lastMidiReady)
    {
        lastMidiReady = s.midiReady;
        midiDragTarget.repaint();
        regenerateButton.repaint();
        saveMidiButton.repaint();
        // Only when readiness flips, this repaints the three widgets and the area around them,
        // widened by 4 px on every side.
        const auto area = midiDragTarget.getBounds()
                              .getUnion(regenerateButton.getBounds())
                              .getUnion(saveMidiButton.getBounds())
                              .expanded(midiAreaMargin);
        // The max guards stop the area's width and height from going negative.
        repaint(area.withSize(std::max(area.getWidth(), 0), std::max(area.getHeight(), 0)));
    }

    if (waitingForMidi)
    {
        // Example: right after a regenerate, the first snapshots may still report the old part as
        // ready. Only a not-ready snapshot followed by a ready one starts the blink.
        if (!s.midiReady)
            sawMidiNotReady = true;
        if (sawMidiNotReady && s.midiReady)
        {
            waitingForMidi = false;
            sawMidiNotReady = false;
            startMidiReadyBlink();
        }
    }

    // An error drops all waiting and blink state. Clearing lastMidiReady makes the next ready
    // snapshot count as a change, which repaints the MIDI area.
    if (captureStateFromInt(state) == CaptureState::error)
    {
        waitingForMidi = false;
        sawMidiNotReady = false;
        midiReadyBlinking = false;
        lastMidiReady = false;
        midiDragTarget.setBlink(false, false);
    }

    const bool ready = captureStateFromInt(state) == CaptureState::ready;
    spectrogramView.setSpectrogram(processorRef.getSpectrogramSnapshot());
    spectrogramView.setStateInfo(state, tickCount, s.capturedSeconds);
    spectrogramView.setAnalysis(s.report, ready);

    // The summary describes lastGenerated, the settings the shown part was made with, not the
    // knobs as they stand now.
    const auto summary =
        lastGenerated.hasValue ? behaviourSummaryText(lastGenerated.controls) : juce::String();
    spectrogramView.setGenerationSummary(lastGenerated.feelCaption, summary,
                                         ready && lastGenerated.hasValue);

    flowStateView.setState(state, s.hostContextText, s.statusText, s.capturedSeconds);

    showHint();

    previousState = state;
}

void QuorvalentCadrilloAudioProcessorEditor::showHint()
{
    // A hint set for the pointer takes priority; otherwise the default text is shown.
    hintLabel.setText(pointerHint.isNotEmpty() ? pointerHint : juce::String(defaultHintText),
                      juce::dontSendNotification);
}

juce::String QuorvalentCadrilloAudioProcessorEditor::hintTextForMousePosition() const
{
    return hintTextAt(getMouseXYRelative());
}

juce::String QuorvalentCadrilloAudioProcessorEditor::hintTextAt(juce::Point<int> mouse) const
{
    const std::pair<const juce::Component*, const char*> hints[] = {
        {&scanButton, "CAPTURE YOUR SONG ONCE. RE-SCAN ONLY WHEN THE AUDIO CHANGES."},
        {&settingsButton, "OPEN TAMBRELO SETTINGS."},
        {&helpButton, "OPEN TAMBRELO QUICK START."},
        {&midiDragTarget, "DRAG MIDI INTO A DAW TRACK WITH A DRUM INSTRUMENT."},
        {&saveMidiButton, "SAVE MIDI TO A FILE IF DRAG-AND-DROP DOES NOT WORK IN YOUR DAW."},
        {&regenerateButton, "RE-CREATES MIDI FROM YOUR LAST CAPTURE USING CURRENT SETTINGS."},
        {&presetSlotButtons[0], "RECALL DRUM BEHAVIOR PRESET A."},
        {&presetSlotButtons[1], "RECALL DRUM BEHAVIOR PRESET B."},
        {&presetSlotButtons[2], "RECALL DRUM BEHAVIOR PRESET C."},
        {&savePresetButton, "SAVE CURRENT DRUM BEHAVIOR TO THE SELECTED PRESET."},
        {&feelBox, "CHOOSE THE DRUM FEEL. THE MIDI STILL FOLLOWS YOUR SONG."},
        {&spectrogramView, "CAPTURED AUDIO APPEARS HERE AS FREQUENCY OVER TIME."},
        {&spiderChartView, "LIVE VIEW OF HOW THE DRUM BEHAVIOR SETTINGS ARE BALANCED."},
        {&flowStateView, "SHOWS CAPTURE STATUS, ANALYSIS PROGRESS AND MIDI-READY INSTRUCTIONS."},
    };
    // The first matching widget wins, so the order of this list decides between overlapping
    // bounds.
    for (const auto& [child, hint] : hints)
        if (containsPoint(*child, mouse))
            return hint;

    const std::tuple<const juce::Component*, const juce::Component*, const char*> knobHints[] = {
        {&spaceKnob, &spaceLabel,
         "SPACE: MORE SPACE MEANS SIMPLER DRUMS IN QUIET PARTS AND BREAKS."},
        {&riseKnob, &riseLabel, "RISE: MORE RISE ADDS STRONGER BUILD-UP MOVEMENT."},
        {&impactKnob, &impactLabel,
         "IMPACT: MORE IMPACT ADDS FULLER DRUMS IN HIGH-ENERGY SECTIONS."},
        {&movementKnob, &movementLabel,
         "MOVEMENT: MORE MOVEMENT ADDS RHYTHMIC DETAIL AND VARIATION."},
        {&tightnessKnob, &tightnessLabel,
         "TIGHTNESS: MORE TIGHTNESS MAKES KICK AND SNARE MORE LOCKED-IN."},
        {&fillsKnob, &fillsLabel,
         "FILLS: HIGHER SETTINGS ADD MORE FILLS. TRANSITIONS CAN STILL HAVE FILLS AT MINIMUM."},
    };
    // A knob's hint also shows while the pointer is over its caption label.
    for (const auto& [knob, caption, hint] : knobHints)
        if (containsPoint(*knob, mouse) || containsPoint(*caption, mouse))
            return hint;

    return {};
}

void QuorvalentCadrilloAudioProcessorEditor::rememberPendingGenerationSettings()
{
    pendingGeneration.hasValue = true;
    pendingGeneration.feelCaption = feelCaptionForStyle(selectedStyleId());
    pendingGeneration.controls = readControlsFromUi();
}

void QuorvalentCadrilloAudioProcessorEditor::commitPendingGenerationSummary(int state)
{
    const int readyState = static_cast<int>(CaptureState::ready);
    // Example: armScan fills pendingGeneration. The first refresh that sees ready after a
    // non-ready state copies it into lastGenerated and clears it, so later ticks in ready change
    // nothing.
    if (state == readyState && previousState != readyState && pendingGeneration.hasValue)
    {
        lastGenerated = pendingGeneration;
        lastGenerated.hasValue = true;
        pendingGeneration.hasValue = false;
    }
}

void QuorvalentCadrilloAudioProcessorEditor::startMidiReadyBlink()
{
    // The blink starts only when the offered path names a file that exists.
    if (midiFilePath.isEmpty() || !juce::File(midiFilePath).existsAsFile())
        return;
    midiReadyBlinking = true;
    blinkToggles = 0;
    blinkTicks = 0;
    // The blink starts in the off phase, and tickMidiReadyBlink flips it every four ticks.
    midiDragTarget.setBlink(true, false);
}

void QuorvalentCadrilloAudioProcessorEditor::tickMidiReadyBlink()
{
    if (!midiReadyBlinking)
        return;

    if (++blinkTicks >= blinkPhaseTicks)
    {
        blinkTicks = 0;
        ++blinkToggles;
    }

    if (blinkToggles >= blinkPhaseChanges)
    {
        midiReadyBlinking = false;
        midiDragTarget.setBlink(false, false);
    }
    else
    {
        // Odd flip counts are the on phases.
        midiDragTarget.setBlink(true, (blinkToggles % 2) != 0);
    }
}

void QuorvalentCadrilloAudioProcessorEditor::clearOfferedMidi()
{
    // Clearing the path also stops any blink, so the target offers no file until a refresh offers
    // a new one.
    midiFilePath = {};
    midiDragTarget.setMidiFile(midiFilePath);
    midiDragTarget.setBlink(false, false);
}
