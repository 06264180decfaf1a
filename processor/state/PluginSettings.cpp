/*
 * Keeps feel texts, control values and slot numbers within what the saved state writes and reads
 * back. savedText walks the characters, drops values that are not Unicode characters, and stops at
 * the first one whose XML attribute cost would pass the byte limit; savedAttributeBytes prices
 * each character. The preset functions copy clamped combinations between a slot and the current
 * settings.
 */
#include "processor/state/PluginSettings.h"

#include <cmath>
#include <string_view>

namespace tambrelo
{
namespace
{

constexpr juce::juce_wchar lastSixteenBitCharacter = 0xffff;
constexpr juce::juce_wchar lastCodePoint = 0x10ffff;
constexpr juce::juce_wchar firstSurrogate = 0xd800;
constexpr juce::juce_wchar lastSurrogate = 0xdfff;

bool isUnicodeCharacter(juce::juce_wchar c) noexcept
{
    return c <= lastCodePoint && (c < firstSurrogate || c > lastSurrogate);
}

// Each character as `transform` makes it, up to the first that would take the text beyond
// maxSavedStyleTextBytes saved.
template <typename Transform>
juce::String savedText(const juce::String& text, Transform transform)
{
    // A stream, since each append to a String measures it again (quadratic).
    juce::MemoryOutputStream saved(juce::jmin(text.getNumBytesAsUTF8(), maxSavedStyleTextBytes));
    // Counts the writer's bytes, not UTF-8 bytes: 'é' (233) costs 6 for "&#233;" although UTF-8
    // needs 2.
    std::size_t savedBytes = 0;
    for (auto c = text.getCharPointer(); !c.isEmpty(); ++c)
    {
        const juce::juce_wchar character = transform(*c);
        // A dropped value costs nothing and the walk goes on past it.
        if (!isUnicodeCharacter(character))
            continue;
        savedBytes += savedAttributeBytes(character);
        // Breaks rather than skips, so the result is always a start of the text even if a later,
        // cheaper character would still fit.
        if (savedBytes > maxSavedStyleTextBytes)
            break;
        saved.appendUTF8Char(character);
    }
    return saved.toUTF8();
}

} // namespace

std::size_t savedAttributeBytes(juce::juce_wchar c) noexcept
{
    // What the writer leaves as it is.
    constexpr std::string_view punctuation = " .,;:-()_+=?!$#@[]/|*%~{}'\\";
    // The test below 0x80 keeps the char cast from folding a wider character onto an ASCII one,
    // such as 0x12E onto '.'.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        (c < 0x80 && punctuation.find((char)c) != std::string_view::npos))
        return 1;
    switch (c)
    {
    case '&':
        return std::string_view("&amp;").size();
    case '"':
        return std::string_view("&quot;").size();
    case '<':
    case '>':
        // "&lt;" and "&gt;" have the same length.
        return std::string_view("&lt;").size();
    default:
        break;
    }
    // Decimal digits of the code point: U+4E2D is 20013, five digits, so 8 bytes.
    std::size_t digits = 1;
    for (auto rest = (juce::uint32)c; rest >= 10; rest /= 10)
        ++digits;
    return std::string_view("&#;").size() + digits;
}

int presetSlotIndex(int slot) noexcept
{
    return juce::jlimit(0, numControlPresetSlots - 1, slot);
}

float clampControl(float value) noexcept
{
    // Checked first because every comparison with NaN is false.
    if (std::isnan(value))
        return minControlValue;
    return juce::jlimit(minControlValue, maxControlValue, value);
}

DspControls clampControls(DspControls controls) noexcept
{
    // Pointers to the six fields let one loop clamp them in place; the fill style is left out.
    for (float* value :
         {&controls.breakSensitivity, &controls.buildSensitivity, &controls.dropSensitivity,
          &controls.creativity, &controls.stability, &controls.fillFrequency})
        *value = clampControl(*value);
    return controls;
}

juce::String storedStyleId(const juce::String& style)
{
    const auto stored = lowerCaseStyleText(style);
    // An empty result, from empty input or every character dropped, becomes "edm".
    return stored.isEmpty() ? juce::String(defaultStyleId) : stored;
}

juce::String lowerCaseStyleText(const juce::String& text)
{
    return savedText(
        text, [](juce::juce_wchar c)
        { return c <= lastSixteenBitCharacter ? juce::CharacterFunctions::toLowerCase(c) : c; });
}

juce::String savedStyleText(const juce::String& text)
{
    return savedText(text, [](juce::juce_wchar c) { return c; });
}

void saveControlPreset(PluginSettings& settings, int slot, const juce::String& style,
                       const DspControls& controls)
{
    // Out-of-range slots are clamped, so 5 writes slot 2.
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
    // The slot becomes active before the empty test, so recalling an empty slot still selects it.
    settings.activeControlPresetSlot = index;
    const auto& source = settings.presetSlots[(size_t)index];
    if (!source.hasValue)
        return false;

    // An empty stored style falls back to "edm".
    settings.selectedStyle = source.style.isEmpty() ? juce::String(defaultStyleId) : source.style;
    settings.controls = source.controls;
    outStyle = settings.selectedStyle;
    outControls = settings.controls;
    return true;
}

} // namespace tambrelo
