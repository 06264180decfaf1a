#pragma once

#include "engine/model/EngineRecords.h"
#include "engine/pipeline/EngineMode.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

namespace tambrelo
{

// One stored combination of feel and behaviour controls (the editor's slots A, B and C).
struct ControlPresetSlot
{
    bool hasValue = false;
    juce::String style{"edm"};
    DspControls controls;
};

constexpr int numControlPresetSlots = 3;
constexpr float minControlValue = 0.0f;
constexpr float maxControlValue = 10.0f;
constexpr const char* defaultStyleId = "edm";

// Everything the host saves with its project: the feel, the controls with the fill style, the
// engine mode, the preset slots and the slot last saved or recalled.
struct PluginSettings
{
    juce::String selectedStyle{defaultStyleId};
    DspControls controls;
    int engineMode = EngineMode::preview;
    std::array<ControlPresetSlot, numControlPresetSlots> presetSlots;
    int activeControlPresetSlot = 0;
};

// Below 0 means slot 0, above 2 slot 2.
int presetSlotIndex(int slot) noexcept;

// A control value held to 0..10; NaN reads as 0.
float clampControl(float value) noexcept;

// The six controls clamped, the fill style left as it is (the engine handles any id).
DspControls clampControls(DspControls controls) noexcept;

// A feel id as it is stored: as lowerCaseStyleText keeps it, "edm" when that is empty; not
// trimmed.
juce::String storedStyleId(const juce::String& style);

// A feel text is kept to the characters that the state saves in this many bytes, counted as
// savedAttributeBytes counts them, so that every state the plug-in writes is one it reads back
// (StateText.h bounds what it reads by it). Far beyond any feel's name: 21,000 accented
// letters, or 16,000 CJK characters.
constexpr std::size_t maxSavedStyleTextBytes = 128 * 1024;

// The bytes the framework's XML writer writes for the character in an attribute value: one for
// a letter, digit, blank or the punctuation it leaves as it is; "&amp;", "&quot;", "&lt;" or
// "&gt;" for '&', '"', '<' and '>'; "&#" + its decimal number + ";" for any other (line breaks
// and other control characters, and every character beyond ASCII).
std::size_t savedAttributeBytes(juce::juce_wchar c) noexcept;

// The text in lower case, characters above U+FFFF kept as they are on every platform (the
// framework lowercases through the C library's towlower, whose argument is 16 bits wide on
// Windows, so there it would turn such a character into another one), as savedStyleText keeps
// it.
juce::String lowerCaseStyleText(const juce::String& text);

// The longest start of the text that saves in maxSavedStyleTextBytes, without the values that
// are no Unicode characters (a surrogate, or a number above U+10FFFF), which a state cannot
// carry.
juce::String savedStyleText(const juce::String& text);

// Stores the clamped combination in the slot and makes it the current feel and controls.
void saveControlPreset(PluginSettings& settings, int slot, const juce::String& style,
                       const DspControls& controls);

// Makes the slot active; when it holds a value, it becomes the current feel and controls and
// is copied to the out arguments. False (out arguments untouched) for an empty slot.
bool loadControlPreset(PluginSettings& settings, int slot, juce::String& outStyle,
                       DspControls& outControls);

} // namespace tambrelo
