#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tambrelo
{

// The round target from which the user drags the generated MIDI file. It only reports the start
// of a drag, once per press; the editor hands the file to the host.
class MidiDragTarget : public juce::Component
{
public:
    MidiDragTarget() = default;

    std::function<void()> onDragStart;

    juce::Image idleImage, readyImage, pressedImage;

    // Full path of the MIDI file on offer; empty when there is none.
    void setMidiFile(const juce::String& path);
    const juce::String& getMidiFile() const noexcept { return midiFile; }

    // The attention blink stepped by the editor's timer; (false, false) stops it.
    void setBlink(bool enabled, bool on);

    // A file on offer that exists (asked afresh each time), outside the blink's off phase.
    bool isReady() const;

    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics& g) override;

private:
    void updateCursorAndRepaint();

    juce::String midiFile;
    bool dragStarted = false;
    bool pressed = false;
    bool blinkEnabled = false;
    bool blinkOn = false;
    bool paintedReady = false; // whether the ready image is what was last shown
};

} // namespace tambrelo
