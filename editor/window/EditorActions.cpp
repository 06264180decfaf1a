// The editor's click and drag handlers: scan, cancel, stop, regenerate, drag and save the MIDI
// file, the two panels and the settings reset.
#include "editor/window/PluginEditor.h"

#include "editor/window/ControlMapping.h"
#include "editor/window/MidiSaveFile.h"
#include "engine/files/UserFile.h"
#include "processor/PluginProcessor.h"
#include "processor/files/UserFolders.h"
#include "processor/state/UiSnapshot.h"

using namespace tambrelo;

namespace
{

constexpr const char* saveDialogTitle = "Save MIDI";
constexpr const char* saveFileName = "Quorvalent Tambrelo.mid";
constexpr const char* saveFilePattern = "*.mid";
constexpr int saveDialogFlags = juce::FileBrowserComponent::saveMode |
                                juce::FileBrowserComponent::canSelectFiles |
                                juce::FileBrowserComponent::warnAboutOverwriting;
constexpr const char* noMidiToSaveText =
    "There is no MIDI file to save: the generated part is missing. Scan or regenerate again.";

} // namespace

// Because the scan button fires on press, one button walks the capture through its states. A press
// while armed cancels, a press while listening stops recording, and a press in any other state
// arms a fresh scan.
void QuorvalentCadrilloAudioProcessorEditor::onScanClicked()
{
    const auto s = processorRef.getUiSnapshot();
    switch (captureStateFromInt(s.state))
    {
    case CaptureState::armed:
        cancelCapture();
        break;
    case CaptureState::listening:
        processorRef.stopCapture(); // the next tick shows the result
        break;
    default:
        armScan();
        break;
    }
}

void QuorvalentCadrilloAudioProcessorEditor::cancelCapture()
{
    // Cancelling resets the processor's job, empties the spectrogram and refreshes at once instead
    // of waiting for the next timer tick.
    processorRef.cancelJobAndReset();
    clearSpectrogramView();
    refreshFromProcessor();
}

void QuorvalentCadrilloAudioProcessorEditor::armScan()
{
    // A scan never ends in the ready blink.
    waitingForMidi = false;
    sawMidiNotReady = false;
    // The previous part stops being offered before the new scan starts, so the drag target never
    // holds a file from an earlier capture.
    clearOfferedMidi();

    processorRef.setPreviewEngine();
    // This is taken before startScan so the summary records the feel and knobs the scan actually
    // used. commitPendingGenerationSummary promotes it once the state reaches ready.
    rememberPendingGenerationSettings();
    processorRef.startScan(selectedStyleId(), readControlsFromUi());

    clearSpectrogramView();
    refreshFromProcessor();
}

void QuorvalentCadrilloAudioProcessorEditor::onMidiDragStart()
{
    startExternalMidiDrag();
}

void QuorvalentCadrilloAudioProcessorEditor::startExternalMidiDrag()
{
    // A failure has been logged by the processor.
    juce::File copy;
    // prepareMidiDragFile fills copy with the file to hand to the host, and the drag only starts
    // when it succeeds.
    if (!processorRef.prepareMidiDragFile(copy))
        return;

    externalFileDrag({copy.getFullPathName()});
}

void QuorvalentCadrilloAudioProcessorEditor::onRegenerateClicked()
{
    requestRegenerate();
}

void QuorvalentCadrilloAudioProcessorEditor::requestRegenerate()
{
    // With waitingForMidi set and sawMidiNotReady cleared, the refresh starts the ready blink only
    // after it sees the part go not-ready and then ready again. A part that is still ready from
    // before therefore does not trigger the blink.
    waitingForMidi = true;
    sawMidiNotReady = false;
    clearOfferedMidi();

    rememberPendingGenerationSettings();
    // The current feel and controls are pushed before regenerateFromLastCapture so the new part
    // uses them.
    processorRef.setSelectedStyle(selectedStyleId());
    processorRef.setDspControls(readControlsFromUi());
    processorRef.setPreviewEngine();
    processorRef.regenerateFromLastCapture();

    refreshFromProcessor();
}

void QuorvalentCadrilloAudioProcessorEditor::onSaveMidiClicked()
{
    handleMidiSave();
}

void QuorvalentCadrilloAudioProcessorEditor::handleMidiSave()
{
    // The part as it is now: the save needs no drag copy, and a scan meanwhile does not change it.
    juce::MemoryBlock midi;
    if (!processorRef.readGeneratedMidi(midi))
    {
        showSaveProblem(noMidiToSaveText);
        refreshFromProcessor();
        return;
    }

    // Without a documents folder the dialog starts in the home folder; without either, where
    // the dialog itself starts.
    const auto documents = userDocumentsFolder();
    const auto folder = documents != juce::File() ? documents : userHomeFolder();
    const auto initialFile =
        folder != juce::File() ? folder.getChildFile(saveFileName) : juce::File();

    // This is kept in a member because launchAsync needs the FileChooser to stay alive until its
    // callback runs.
    saveChooser =
        std::make_unique<juce::FileChooser>(saveDialogTitle, initialFile, saveFilePattern);
    // The SafePointer becomes null if the editor is deleted while the dialog is open, and the
    // callback then does nothing.
    juce::Component::SafePointer<QuorvalentCadrilloAudioProcessorEditor> editor(this);
    // midi is captured by value, so the bytes read above are what gets written, whatever the
    // processor holds by the time the dialog closes.
    saveChooser->launchAsync(saveDialogFlags,
                             [editor, midi](const juce::FileChooser& chooser)
                             {
                                 if (editor != nullptr)
                                     editor->onMidiSaveChosen(chooser.getResult(), midi);
                             });
}

void QuorvalentCadrilloAudioProcessorEditor::onMidiSaveChosen(const juce::File& chosen,
                                                              const juce::MemoryBlock& midi)
{
    if (chosen.getFullPathName().isEmpty())
        return; // cancelled

    // The file written is midiSaveTarget's result for the choice. saveNeedsReplaceConfirmation
    // looks at both files and decides whether to ask before replacing; otherwise the file is
    // written straight away.
    const auto target = midiSaveTarget(chosen);
    if (!saveNeedsReplaceConfirmation(chosen, target))
    {
        saveMidiTo(target, midi);
        return;
    }

    const auto options =
        juce::MessageBoxOptions()
            .withIconType(juce::MessageBoxIconType::WarningIcon)
            .withTitle(saveDialogTitle)
            .withMessage(target.getFileName() + " already exists. Do you want to replace it?")
            .withButton("Replace")
            .withButton("Cancel")
            .withAssociatedComponent(this);
    juce::Component::SafePointer<QuorvalentCadrilloAudioProcessorEditor> editor(this);
    // Any other answer, including Cancel, leaves the existing file untouched.
    juce::AlertWindow::showAsync(options,
                                 [editor, target, midi](int button)
                                 {
                                     // The first button answers 1.
                                     if (editor != nullptr && button == 1)
                                         editor->saveMidiTo(target, midi);
                                 });
}

void QuorvalentCadrilloAudioProcessorEditor::saveMidiTo(const juce::File& target,
                                                        const juce::MemoryBlock& midi)
{
    juce::String problem;
    // On failure, writeUserFile fills problem with the reason, which is then shown in a warning
    // box.
    if (!writeUserFile(target, midi, problem))
        showSaveProblem("The MIDI file was not saved: " + problem + ".");
}

void QuorvalentCadrilloAudioProcessorEditor::showSaveProblem(const juce::String& message)
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::WarningIcon)
                             .withTitle(saveDialogTitle)
                             .withMessage(message)
                             .withButton("OK")
                             .withAssociatedComponent(this);
    // There is no callback because the box only informs.
    juce::AlertWindow::showAsync(options, nullptr);
}

void QuorvalentCadrilloAudioProcessorEditor::onSettingsClicked()
{
    settingsPanel.setVisible(true);
    // Passing true also gives the panel keyboard focus.
    settingsPanel.toFront(true);
}

void QuorvalentCadrilloAudioProcessorEditor::onHelpClicked()
{
    helpPanel.setVisible(true);
    helpPanel.toFront(true);
}

void QuorvalentCadrilloAudioProcessorEditor::onSettingsClose()
{
    settingsPanel.setVisible(false);
}

void QuorvalentCadrilloAudioProcessorEditor::resetAllSettings()
{
    // With defaultFeelId 2, feelTable gives the style "edm".
    const juce::String defaultStyle = styleIdForFeelId(defaultFeelId);
    // The feel box is set without notification, so onFeelChanged does not run; the processor's
    // style is set on the next line instead.
    selectFeelFromStyleId(defaultStyle);
    processorRef.setSelectedStyle(defaultStyle);
    processorRef.setPreviewEngine();

    // applyControlsToUi changes the knobs without notification. The processor therefore only
    // receives the defaults through the explicit setDspControls below, which reads them back from
    // the knobs.
    applyControlsToUi(DspControls{});
    processorRef.setDspControls(readControlsFromUi());
}

void QuorvalentCadrilloAudioProcessorEditor::clearSpectrogramView()
{
    SpectrogramSnapshot empty;
    // Zero bins, plus an empty report with the ready flag false, leave the view with nothing
    // captured to show.
    empty.bins = 0;
    spectrogramView.setSpectrogram(empty);
    spectrogramView.setAnalysis(ArrangementReport{}, false);
}
