/*
 * Shows a drag handle for a MIDI file path and calls onDragStart once the pointer moves far enough
 * during a press. The editor feeds the path and a blink phase through setMidiFile and setBlink.
 * Both go through isReady, which governs the cursor, the image chosen and whether presses count at
 * all. paint records paintedReady so that later updates repaint only when the ready state differs
 * from what is on screen.
 */
#include "editor/widgets/MidiDragTarget.h"

#include "editor/look/Palette.h"
#include "engine/model/Numeric.h"

namespace tambrelo
{

namespace
{
constexpr int dragStartDistance = 5;
} // namespace

void MidiDragTarget::setMidiFile(const juce::String& path)
{
    midiFile = path;
    updateCursorAndRepaint();
}

void MidiDragTarget::setBlink(bool enabled, bool on)
{
    blinkEnabled = enabled;
    blinkOn = on;
    updateCursorAndRepaint();
}

bool MidiDragTarget::isReady() const
{
    // A relative path names no particular file; only a full path can be offered to the host.
    return midiFile.isNotEmpty() && juce::File::isAbsolutePath(midiFile) &&
           juce::File(midiFile).existsAsFile() && (!blinkEnabled || blinkOn);
}

void MidiDragTarget::updateCursorAndRepaint()
{
    // The editor hands the file and the blink phase on every tick; only a change of the image
    // shown needs painting.
    const bool ready = isReady();
    setMouseCursor(ready ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    if (ready != paintedReady)
    {
        paintedReady = ready;
        repaint();
    }
}

void MidiDragTarget::mouseExit(const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void MidiDragTarget::mouseDown(const juce::MouseEvent&)
{
    if (!isReady())
        return;
    // Clearing dragStarted lets each new press start at most one drag.
    dragStarted = false;
    pressed = true;
    repaint();
}

void MidiDragTarget::mouseDrag(const juce::MouseEvent& e)
{
    if (dragStarted || !isReady())
        return;
    // The distance is rounded half away, so a 4.5 pixel move counts as 5 and starts the drag.
    if (roundHalfAway(e.position.getDistanceFrom(e.mouseDownPosition)) < dragStartDistance)
        return;
    dragStarted = true;
    if (onDragStart)
        onDragStart();
}

void MidiDragTarget::mouseUp(const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void MidiDragTarget::paint(juce::Graphics& g)
{
    const bool ready = isReady();
    paintedReady = ready;
    // The pressed image is used only when it exists; otherwise a pressed target looks the same as
    // a ready one.
    const auto& image = ready && pressed && pressedImage.isValid() ? pressedImage
                        : ready                                    ? readyImage
                                                                   : idleImage;
    if (image.isValid())
    {
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        return;
    }
    // Falls back to text when the chosen image is missing.
    g.setColour(ready ? accentColour : mutedTextColour);
    g.drawText("Drag MIDI to DAW", getLocalBounds(), juce::Justification::centred, true);
}

} // namespace tambrelo
