#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tambrelo
{

// The editor's embedded PNG images (drawn by tools/draw-images), decoded once through the
// framework's image cache so that every editor of the module shares them. An image that does not
// decode is invalid; each holder has its own fallback.
juce::Image backgroundImage(); // 1800 x 1000, the window's card layout
juce::Image recLedImage();     // 12 x 12, the REC dot
juce::Image knobFaceImage();   // 213 x 215, drawn under every knob
juce::Image gearImage();       // 35 x 34, settings button
juce::Image gearHoverImage();  // 35 x 34
juce::Image gearDownImage();   // 35 x 34
juce::Image slotAImage();      // 25 x 25 preset slots, normal ...
juce::Image slotBImage();
juce::Image slotCImage();
juce::Image slotASelectedImage(); // ... and selected
juce::Image slotBSelectedImage();
juce::Image slotCSelectedImage();
juce::Image savePresetImage();         // 25 x 25
juce::Image savePresetSelectedImage(); // 25 x 25
juce::Image dragIdleImage();           // 123 x 123 drag target: no MIDI file ready
juce::Image dragReadyImage();          // MIDI file ready
juce::Image dragPressedImage();        // pressed while ready

} // namespace tambrelo
