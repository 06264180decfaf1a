#pragma once

#include <juce_core/juce_core.h>

namespace tambrelo
{

// What a feel means to the generators: pattern family, fill manner and the shaping weights.
struct StyleProfile
{
    juce::String style = "edm";              // canonical style id
    juce::String fillStyleName = "balanced"; // "hat-roll" makes section-end fills roll on the hat
    float fourOnFloor = 0.70f; // 0.82 or more: the tightest setting keeps kicks on every beat
    float percSupport = 0.70f; // percussion keep chance weight
    float dynamics = 0.55f;    // velocity factor and accent depth
    float percDensity = 0.62f; // percussion keep chance weight
    float looseness = 0.35f;   // timing jitter and velocity spread
};

// A feel text ("Trap Drums", " EDM / House" ...) as one of the style ids; unknown texts give "edm".
juce::String canonicalStyleName(const juce::String& styleText);

StyleProfile makeStyleProfile(const juce::String& styleText);

} // namespace tambrelo
