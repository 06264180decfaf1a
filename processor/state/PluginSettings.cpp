#include "processor/state/PluginSettings.h"

#include <cmath>

namespace tambrelo
{

int presetSlotIndex(int slot) noexcept
{
    return juce::jlimit(0, numControlPresetSlots - 1, slot);
}

float clampControl(float value) noexcept
{
    if (std::isnan(value))
        return minControlValue;
    return juce::jlimit(minControlValue, maxControlValue, value);
}

DspControls clampControls(DspControls controls) noexcept
{
    for (float* value :
         {&controls.breakSensitivity, &controls.buildSensitivity, &controls.dropSensitivity,
          &controls.creativity, &controls.stability, &controls.fillFrequency})
        *value = clampControl(*value);
    return controls;
}

juce::String storedStyleId(const juce::String& style)
{
    return style.isEmpty() ? juce::String(defaultStyleId) : lowerCaseStyleText(style);
}

juce::String lowerCaseStyleText(const juce::String& text)
{
    constexpr juce::juce_wchar lastSixteenBitCharacter = 0xffff;
    juce::String lower;
    lower.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto c = text.getCharPointer(); !c.isEmpty(); ++c)
    {
        const juce::juce_wchar character = *c;
        lower += juce::String::charToString(character <= lastSixteenBitCharacter
                                                ? juce::CharacterFunctions::toLowerCase(character)
                                                : character);
    }
    return lower;
}

void saveControlPreset(PluginSettings& settings, int slot, const juce::String& style,
                       const DspControls& controls)
{
    const int index = presetSlotIndex(slot);
    auto& target = settings.presetSlots[(size_t)index];
    target = {true, storedStyleId(style), clampControls(controls)};
    settings.selectedStyle = target.style;
    settings.controls = target.controls;
    settings.activeControlPresetSlot = index;
}

bool loadControlPreset(PluginSettings& settings, int slot, juce::String& outStyle,
                       DspControls& outControls)
{
    const int index = presetSlotIndex(slot);
    settings.activeControlPresetSlot = index;
    const auto& source = settings.presetSlots[(size_t)index];
    if (!source.hasValue)
        return false;

    settings.selectedStyle = source.style.isEmpty() ? juce::String(defaultStyleId) : source.style;
    settings.controls = source.controls;
    outStyle = settings.selectedStyle;
    outControls = settings.controls;
    return true;
}

} // namespace tambrelo
