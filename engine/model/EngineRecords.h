#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tambrelo
{

// The six behaviour controls (0..10) and the fill style id, as the processor keeps them.
struct DspControls
{
    float breakSensitivity = 5.0f; // SPACE
    float buildSensitivity = 5.0f; // RISE
    float dropSensitivity = 5.0f;  // IMPACT
    float creativity = 5.0f;       // MOVEMENT
    float stability = 5.0f;        // TIGHTNESS
    float fillFrequency = 5.0f;    // FILLS
    int fillStyle = 0;
};

// Tempo and metre as the host's play head reported them at capture time.
struct HostMusicalContext
{
    bool hasBpm = false;
    double bpm = 0.0;
    bool hasTimeSignature = false;
    int numerator = 0;
    int denominator = 0;
};

struct ArrangementSection
{
    juce::String label;
    int startBar = 0;
    int endBar = 0; // exclusive
    float energy = 0.0f;
    int index = 0;
};

struct DrumHit
{
    juce::String lane;
    float step = 0.0f; // sixteenths of the bar from the downbeat
    int lengthSteps = 1;
    int velocity = 0;
    bool isFill = false;
};

using HitList = std::vector<DrumHit>;

struct BarPlan
{
    int phraseIndex = 0;
    int positionInPhrase = 0;
    int phraseLength = 4;
    bool phraseStart = false;
    bool phraseEnd = false;
};

struct BarPattern
{
    int barIndex = 0;
    juce::String sectionLabel;
    int sectionStart = 0;
    int sectionEnd = 0;
    float sectionEnergy = 0.0f;
    int sectionIndex = 0;
    juce::String description;
    juce::String patternId;
    juce::String variantLetter;
    BarPlan plan;
    HitList hits;
    bool halfBarCut = false;
};

struct ArrangementReport
{
    juce::String arrangementLine;
    juce::String barGrid;
    juce::String transitions;
    juce::String repetition;
    juce::String fills; // one or more lines separated by '\n'
    juce::String confidence = "low";
    float patternConsistency = 0.0f;
};

struct DrumArrangement
{
    double bpm = 128.0;
    int numerator = 4;
    int denominator = 4;
    int totalBars = 0;
    std::vector<ArrangementSection> sections;
    std::vector<BarPattern> bars;
    ArrangementReport report;
};

struct MidiNoteEvent
{
    int note = 0;
    int velocity = 0;
    int startTick = 0;
    int endTick = 0; // exclusive
};

struct BreakRange
{
    int startBar = 0;
    int endBar = 0; // exclusive
    bool continues = false;
};

struct PatternMemoryEntry
{
    int sectionStart = 0;
    int sectionLength = 0;
    std::vector<HitList> barHits; // one per bar offset inside the section
};

} // namespace tambrelo
