/*
 * Holds the editor tests' shared fixture. EditorAccess reaches the editor's private widgets, state
 * and handlers. ProcessorDriver plays the host: it prepares the processor with a fixed play head
 * and feeds it a synthetic beat on the calling thread. scanToMidiReady clicks scan, feeds audio,
 * stops the transport and waits for capture state 6. waitForStateWithoutTicks waits without
 * running the message loop. openEditor builds an editor, optionally without its own timer and
 * optionally on the desktop.
 */
#pragma once

#include "editor/window/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "tests/processor/capture/ProcessorHarness.h" // pumpMessages, pumpUntil, ProcessorAccess
#include "tests/processor/capture/ScopedUserFolders.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace tambrelo::test
{

using Editor = QuorvalentCadrilloAudioProcessorEditor;
using Processor = QuorvalentCadrilloAudioProcessor;

// The editor's private members, for the tests.
struct EditorAccess
{
    static juce::ComboBox& feelBox(Editor& e) { return e.feelBox; }
    static juce::ComboBox& fillStyleBox(Editor& e) { return e.fillStyleBox; }
    static ScanButton& scanButton(Editor& e) { return e.scanButton; }
    static PresetIconButton& settingsButton(Editor& e) { return e.settingsButton; }
    static juce::TextButton& helpButton(Editor& e) { return e.helpButton; }
    static juce::ImageComponent& recLed(Editor& e) { return e.recLed; }
    static MidiDragTarget& dragTarget(Editor& e) { return e.midiDragTarget; }
    static OutlineButton& regenerateButton(Editor& e) { return e.regenerateButton; }
    static OutlineButton& saveMidiButton(Editor& e) { return e.saveMidiButton; }
    static SettingsPanel& settingsPanel(Editor& e) { return e.settingsPanel; }
    static HelpPanel& helpPanel(Editor& e) { return e.helpPanel; }
    static PresetIconButton& slot(Editor& e, int i)
    {
        // i is expected to be 0..2, cast for the array index.
        return e.presetSlotButtons[static_cast<size_t>(i)];
    }
    static PresetIconButton& savePresetButton(Editor& e) { return e.savePresetButton; }
    static juce::Label& statusLabel(Editor& e) { return e.statusLabel; }
    static juce::Label& hintLabel(Editor& e) { return e.hintLabel; }
    static SpectrogramView& spectrogram(Editor& e) { return e.spectrogramView; }
    static SpiderChartView& spiderChart(Editor& e) { return e.spiderChartView; }
    static FlowStateView& flowState(Editor& e) { return e.flowStateView; }
    // Indices 0..5 follow the same order as knobCaption.
    static juce::Slider& knob(Editor& e, int i) { return *e.knobs()[static_cast<size_t>(i)]; }
    static juce::Label& knobCaption(Editor& e, int i)
    {
        // These follow the knob order, which is also the order of the behaviour summary.
        juce::Label* captions[] = {&e.spaceLabel,    &e.riseLabel,      &e.impactLabel,
                                   &e.movementLabel, &e.tightnessLabel, &e.fillsLabel};
        return *captions[i];
    }
    static int& meterSegments(Editor& e) { return e.meterSegments; }
    static juce::Image& backgroundImage(Editor& e) { return e.backgroundImage; }
    static const juce::String& midiFilePath(Editor& e) { return e.midiFilePath; }
    static int selectedPresetSlot(Editor& e) { return e.selectedPresetSlot; }
    static bool isBlinking(Editor& e) { return e.midiReadyBlinking; }
    static int blinkToggles(Editor& e) { return e.blinkToggles; }
    static bool isWaitingForMidi(Editor& e) { return e.waitingForMidi; }
    static const PendingGenerationSettings& lastGenerated(Editor& e) { return e.lastGenerated; }
    static juce::FileChooser* saveChooser(Editor& e) { return e.saveChooser.get(); }

    static std::function<void(const juce::StringArray&)>& externalFileDrag(Editor& e)
    {
        return e.externalFileDrag;
    }
    // Calls the chooser's completion directly, so tests skip the dialog. An empty File is a
    // cancel.
    static void saveChosen(Editor& e, const juce::File& chosen, const juce::MemoryBlock& midi)
    {
        e.onMidiSaveChosen(chosen, midi);
    }

    // Runs one timer tick on the test thread. With testsOnly this is the editor's only tick.
    static void tick(Editor& e) { e.timerCallback(); }
    static void stopTicking(Editor& e) { e.stopTimer(); }
    static void refresh(Editor& e) { e.refreshFromProcessor(); }
    static juce::String hint(Editor& e) { return e.hintTextForMousePosition(); }
    static void clickScan(Editor& e) { e.onScanClicked(); }
    static void clickRegenerate(Editor& e) { e.onRegenerateClicked(); }
    static void startDrag(Editor& e) { e.onMidiDragStart(); }
    static void clickSaveMidi(Editor& e) { e.onSaveMidiClicked(); }
    static void clickSettings(Editor& e) { e.onSettingsClicked(); }
    static void clickHelp(Editor& e) { e.onHelpClicked(); }
    static void resetSettings(Editor& e) { e.resetAllSettings(); }
    static void clickSlot(Editor& e, int i) { e.onPresetSlotClicked(i); }
    static void clickSavePreset(Editor& e) { e.onSavePresetClicked(); }
};

// A host's transport: playing or stopped at 120 BPM in 4/4.
class BeatPlayHead : public juce::AudioPlayHead
{
public:
    // This is read on every getPosition call, so a change takes effect from the next processed
    // block.
    bool playing = true;

    // The position has only the playing flag, the tempo and the signature, with no time or bar
    // position.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(playing);
        info.setBpm(120.0);
        info.setTimeSignature(TimeSignature{4, 4});
        return info;
    }
};

// A processor driven as a host would drive it: prepared, with a play head, fed blocks of a
// simple beat (kick-like thumps on the beat over a steady tone) on this thread.
class ProcessorDriver
{
public:
    static constexpr double sampleRate = 44100.0;
    static constexpr int blockSize = 512;

    ProcessorDriver()
    {
        // The play head is attached before prepareToPlay, so the processor has it from its first
        // block.
        processor.setPlayHead(&playHead);
        processor.prepareToPlay(sampleRate, blockSize);
    }

    ~ProcessorDriver() { processor.releaseResources(); }

    void feedSeconds(double seconds, float gain = 0.5f)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        // Whole blocks are rounded up. For example, 8.0 s gives 352800 / 512 = 689.06, so 690
        // blocks, or 353280 samples.
        const auto blocks = static_cast<int>(std::ceil(seconds * sampleRate / blockSize));
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // samplePosition carries over between calls, so the beat continues in phase.
                const double t = static_cast<double>(samplePosition++) / sampleRate;
                // Two beats per second. The value is the phase within the current beat, from 0 to
                // 1.
                const double beat = std::fmod(t * 2.0, 1.0); // 120 BPM
                // A 60 Hz burst that decays with the phase: at mid-beat, exp(-9) is about 0.0001,
                // so only the start of each beat thumps.
                const double thump = std::exp(-beat * 18.0) *
                                     std::sin(2.0 * juce::MathConstants<double>::pi * 60.0 * t);
                const double tone =
                    0.25 * std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * t);
                // The peak is at most gain * 1.25, which is 0.625 at the default gain. Both
                // channels get the same sample.
                const auto value = static_cast<float>(gain * (thump + tone));
                buffer.setSample(0, i, value);
                buffer.setSample(1, i, value);
            }
            processor.processBlock(buffer, midi);
        }
    }

    void stopTransport()
    {
        // The flag is cleared first, so the silent block below is processed with a stopped
        // transport.
        playHead.playing = false;
        juce::AudioBuffer<float> buffer(2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi);
    }

    // The test numbers are this cast: 1 after a scan click, 2 while capturing, 5 after a
    // regenerate click, and 6 when the MIDI is ready.
    int state() const { return static_cast<int>(processor.getCaptureState()); }

    // Declared before processor, so the folders exist before the processor is built and outlive
    // it.
    ScopedUserFolders folders; // the log and the temporary files stay in here
    Processor processor;
    BeatPlayHead playHead;
    juce::int64 samplePosition = 0;
};

// Scans a few seconds of the beat through the editor and lets the job write its MIDI file.
inline void scanToMidiReady(ProcessorDriver& driver, Editor& editor, double seconds = 8.0)
{
    // The transport must be playing before the click so that fed audio moves the capture from 1 to
    // 2.
    driver.playHead.playing = true;
    EditorAccess::clickScan(editor);
    ASSERT_EQ(driver.state(), 1);
    driver.feedSeconds(seconds);
    ASSERT_EQ(driver.state(), 2);
    driver.stopTransport();
    // Runs the message loop for up to 30 s while the job writes the file. On failure the message
    // shows the reached state.
    ASSERT_TRUE(pumpUntil([&] { return driver.state() == 6; }, 30000)) << driver.state();
    // The editor picks up the ready file without waiting for its own tick.
    EditorAccess::refresh(editor);
}

// Waits for the job thread without running the message loop, so no editor tick comes between.
inline bool waitForStateWithoutTicks(ProcessorDriver& driver, int state, int timeoutMs)
{
    // Polls every 2 ms until the state is reached or the millisecond counter passes the deadline.
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (driver.state() != state)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep(2);
    }
    return true;
}

// An editor of the driver's processor, on the desktop when asked.
// Without its own ticks, the editor changes only on the test's ticks and actions: what it shows
// then does not depend on how many of its timer's ticks fell into the test's waits.
enum class EditorTicks
{
    // The editor keeps its own timer.
    own,
    // The timer is stopped, and only EditorAccess::tick advances the editor.
    testsOnly
};

inline std::unique_ptr<Editor> openEditor(Processor& processor, bool onDesktop,
                                          EditorTicks ticks = EditorTicks::own)
{
    auto editor = std::make_unique<Editor>(processor);
    // The timer is stopped right after construction, before any pump can deliver a tick.
    if (ticks == EditorTicks::testsOnly)
        EditorAccess::stopTicking(*editor);
    if (onDesktop)
    {
        editor->setTopLeftPosition(40, 40);
        // No style flags are passed. The 60 ms pump lets the window appear before the test goes
        // on.
        editor->addToDesktop(0);
        editor->setVisible(true);
        pumpMessages(60);
    }
    return editor;
}

} // namespace tambrelo::test
