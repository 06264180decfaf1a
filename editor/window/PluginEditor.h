#pragma once

#include "editor/look/FlatPluginLookAndFeel.h"
#include "editor/panels/HelpPanel.h"
#include "editor/panels/SettingsPanel.h"
#include "editor/views/FlowStateView.h"
#include "editor/views/SpectrogramView.h"
#include "editor/views/SpiderChartView.h"
#include "editor/widgets/MidiDragTarget.h"
#include "editor/widgets/OutlineButton.h"
#include "editor/widgets/PresetIconButton.h"
#include "editor/widgets/ScanButton.h"
#include "editor/window/RepaintGate.h"
#include "engine/model/EngineRecords.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class QuorvalentCadrilloAudioProcessor;

namespace tambrelo
{
namespace test
{
struct EditorAccess;
}

// The feel and controls a scan or regenerate started with; shown beside the report once its
// MIDI file is ready.
struct PendingGenerationSettings
{
    bool hasValue = false;
    juce::String feelCaption;
    DspControls controls;
};

// Reports every move of the pointer over a component or any of its children, entering and
// leaving included.
struct PointerWatcher : juce::MouseListener
{
    std::function<void(const juce::MouseEvent&)> onMove;

    void mouseEnter(const juce::MouseEvent& e) override { moved(e); }
    void mouseExit(const juce::MouseEvent& e) override { moved(e); }
    void mouseMove(const juce::MouseEvent& e) override { moved(e); }
    void mouseDrag(const juce::MouseEvent& e) override { moved(e); }
    void mouseUp(const juce::MouseEvent& e) override { moved(e); }

private:
    void moved(const juce::MouseEvent& e)
    {
        if (onMove)
            onMove(e);
    }
};

} // namespace tambrelo

// The plug-in's fixed 900 x 500 window. It owns no audio logic: every change goes to the
// processor at once, and everything shown is polled back from it on a 41 ms timer.
//
// The class is defined over several files: this one and PluginEditor.cpp (members, layout,
// painting), EditorKnobs.cpp (knobs, choosers, presets), EditorRefresh.cpp (timer and refresh)
// and EditorActions.cpp (the user's clicks and drags).
class QuorvalentCadrilloAudioProcessorEditor : public juce::AudioProcessorEditor,
                                               private juce::Timer,
                                               public juce::DragAndDropContainer
{
public:
    static constexpr int windowWidth = 900;
    static constexpr int windowHeight = 500;
    static constexpr int timerIntervalMs = 41;

    explicit QuorvalentCadrilloAudioProcessorEditor(QuorvalentCadrilloAudioProcessor& owner);
    ~QuorvalentCadrilloAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    friend struct tambrelo::test::EditorAccess;

    // Window (PluginEditor.cpp)
    void logUiScale();
    void paintBackground(juce::Graphics& g);
    void paintTitles(juce::Graphics& g);
    void paintInputMeter(juce::Graphics& g);

    // Knobs, choosers and presets (EditorKnobs.cpp)
    void setupSlider(juce::Slider& knob, juce::Label& captionLabel, const juce::String& caption,
                     const juce::String& lowText, const juce::String& highText,
                     double defaultValue);
    void wireControlPersistence();
    tambrelo::DspControls readControlsFromUi() const;
    void applyControlsToUi(const tambrelo::DspControls& newControls);
    void selectFeelFromStyleId(const juce::String& styleId);
    juce::String selectedStyleId() const;
    void updatePresetSlotSelection();
    void onBehaviourControlChanged();
    void onFeelChanged();
    void onPresetSlotClicked(int slot);
    void onSavePresetClicked();

    // Timer and refresh (EditorRefresh.cpp)
    void timerCallback() override;
    void refreshFromProcessor();
    juce::String hintTextForMousePosition() const;
    juce::String hintTextAt(juce::Point<int> position) const;
    void showHint();
    void rememberPendingGenerationSettings();
    void commitPendingGenerationSummary(int state);
    void startMidiReadyBlink();
    void tickMidiReadyBlink();
    void clearOfferedMidi();

    // User actions (EditorActions.cpp)
    void onScanClicked();
    void cancelCapture();
    void armScan();
    void onMidiDragStart();
    void startExternalMidiDrag();
    void onRegenerateClicked();
    void requestRegenerate();
    void onSaveMidiClicked();
    void handleMidiSave();
    void onMidiSaveChosen(const juce::File& chosen, const juce::MemoryBlock& midi);
    void saveMidiTo(const juce::File& target, const juce::MemoryBlock& midi);
    void showSaveProblem(const juce::String& message);
    void onSettingsClicked();
    void onHelpClicked();
    void onSettingsClose();
    void resetAllSettings();
    void clearSpectrogramView();

    std::array<juce::Slider*, 6> knobs() noexcept;
    std::array<const juce::Slider*, 6> knobs() const noexcept;

    QuorvalentCadrilloAudioProcessor& processorRef;

    juce::Image backgroundImage;
    juce::Image recLedImage;

    juce::ComboBox feelBox;
    tambrelo::ScanButton scanButton;
    tambrelo::PresetIconButton settingsButton;
    juce::TextButton helpButton;
    juce::ImageComponent recLed;
    int meterSegments = 0;
    tambrelo::MidiDragTarget midiDragTarget;
    tambrelo::OutlineButton regenerateButton;
    tambrelo::OutlineButton saveMidiButton;
    tambrelo::SettingsPanel settingsPanel;
    tambrelo::HelpPanel helpPanel;
    std::array<tambrelo::PresetIconButton, 3> presetSlotButtons;
    tambrelo::PresetIconButton savePresetButton;
    juce::Label feelLabel;
    juce::Label statusLabel;
    juce::Label hintLabel;
    tambrelo::SpectrogramView spectrogramView;
    tambrelo::SpiderChartView spiderChartView;
    tambrelo::FlowStateView flowStateView;
    juce::Slider spaceKnob, riseKnob, impactKnob, movementKnob, tightnessKnob, fillsKnob;
    juce::ComboBox fillStyleBox;
    juce::Label fillStyleLabel;
    int lastFillStyle = 0;
    juce::Label spaceLabel, riseLabel, impactLabel, movementLabel, tightnessLabel, fillsLabel;
    juce::String midiFilePath;
    std::unique_ptr<juce::FileChooser> saveChooser;
    tambrelo::PendingGenerationSettings pendingGeneration;
    tambrelo::PendingGenerationSettings lastGenerated;
    int previousState = 0;
    int tickCount = 0;
    int selectedPresetSlot = 0;
    bool waitingForMidi = false;
    bool sawMidiNotReady = false;
    bool midiReadyBlinking = false;
    int blinkToggles = 0;
    int blinkTicks = 0;
    bool lastMidiReady = false;
    bool uiScaleLogged = false;

    // backgroundImage resampled to the window's size in device pixels.
    juce::Image scaledBackground;

    // The hint of the child under the pointer, looked up only when the pointer moves.
    juce::String pointerHint;
    tambrelo::PointerWatcher pointerWatcher;

    // Owned by the component; drops repaints while the window is not on screen.
    tambrelo::RepaintGate* repaintGate = nullptr;
    tambrelo::ScreenPresence screenPresence;

    // Hands files to the host by external drag and drop; the tests put a recorder in its place.
    std::function<void(const juce::StringArray&)> externalFileDrag;

    // Declared last so that it is destroyed first, once no widget refers to it any more.
    tambrelo::FlatPluginLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuorvalentCadrilloAudioProcessorEditor)
};
