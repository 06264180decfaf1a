#include "processor/state/PluginSettings.h"

#include <cmath>

namespace tambrelo
{
namespace
{

// At most what the framework's XML writer makes of the character in an attribute value:
// letters, digits and blanks stand as they are; anything else becomes a reference no longer
// than "&#" + its number + ";".
std::size_t savedCharacterBytes(juce::juce_wchar c) noexcept
{
    if (c == ' ' || (c < 0x80 && juce::CharacterFunctions::isLetterOrDigit(c)))
        return 1;
    std::size_t digits = 1;
    for (auto rest = (juce::uint32)c; rest >= 10; rest /= 10)
        ++digits;
    return digits + 3;
}

} // namespace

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
    // A stream, since each append to a String measures it again (quadratic).
    juce::MemoryOutputStream lower(juce::jmin(text.getNumBytesAsUTF8(), maxSavedStyleTextBytes));
    std::size_t savedBytes = 0;
    for (auto c = text.getCharPointer(); !c.isEmpty(); ++c)
    {
        const juce::juce_wchar character = *c;
        const auto stored = character <= lastSixteenBitCharacter
                                ? juce::CharacterFunctions::toLowerCase(character)
                                : character;
        savedBytes += savedCharacterBytes(stored);
        if (savedBytes > maxSavedStyleTextBytes)
            break;
        lower.appendUTF8Char(stored);
    }
    return lower.toUTF8();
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
