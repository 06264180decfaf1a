/*
 * Checks the free functions over PluginSettings that save and recall control presets and normalise
 * style text. Saving clamps the controls, lowercases the style, stores both in a slot and makes
 * that slot, style and set of controls current. Recalling marks the slot active and copies an
 * occupied slot's contents out. The last tests pin storedStyleId and lowerCaseStyleText, including
 * characters above U+FFFF.
 */
#include "processor/state/PluginSettings.h"

#include <gtest/gtest.h>

#include <limits>

namespace tambrelo
{
namespace
{

TEST(PluginSettings, SavingAPresetMakesItCurrent)
{
    PluginSettings settings;
    DspControls controls;
    controls.breakSensitivity = 12.0f;
    controls.creativity = -1.0f;
    controls.stability = std::numeric_limits<float>::quiet_NaN();
    controls.fillStyle = 7;

    // Slot 5 lands in presetSlots[2], and later −4 lands in 0 and 9 in 2, so slot numbers are
    // clamped into 0..2.
    saveControlPreset(settings, 5, "Trap", controls);
    const auto& slot = settings.presetSlots[2];
    EXPECT_TRUE(slot.hasValue);
    EXPECT_EQ(slot.style, "trap");
    // 12 clamps to 10, −1 to 0 and NaN stability to 0, while fillStyle 7 is stored as given.
    EXPECT_EQ(slot.controls.breakSensitivity, 10.0f);
    EXPECT_EQ(slot.controls.creativity, 0.0f);
    EXPECT_EQ(slot.controls.stability, 0.0f);
    EXPECT_EQ(slot.controls.fillStyle, 7);
    EXPECT_EQ(settings.selectedStyle, "trap");
    EXPECT_EQ(settings.controls.breakSensitivity, 10.0f);
    EXPECT_EQ(settings.activeControlPresetSlot, 2);

    // An empty style is stored as "edm", never as empty text.
    saveControlPreset(settings, -4, "", DspControls{});
    EXPECT_EQ(settings.presetSlots[0].style, "edm");
    EXPECT_EQ(settings.activeControlPresetSlot, 0);
}

TEST(PluginSettings, RecallingAPreset)
{
    PluginSettings settings;
    DspControls saved;
    saved.dropSensitivity = 2.0f;
    saved.fillStyle = 3;
    saveControlPreset(settings, 0, "house", saved);
    settings.selectedStyle = "pop";
    settings.controls = DspControls{};

    juce::String style = "untouched";
    DspControls out;
    out.creativity = 9.0f;
    // Recalling the empty slot 1 returns false but still makes slot 1 active. The output style,
    // the controls and the settings' current style are left untouched.
    EXPECT_FALSE(loadControlPreset(settings, 1, style, out));
    EXPECT_EQ(settings.activeControlPresetSlot, 1);
    EXPECT_EQ(style, "untouched");
    EXPECT_EQ(out.creativity, 9.0f);
    EXPECT_EQ(settings.selectedStyle, "pop");

    // An occupied slot fills both outputs and also becomes the settings' current controls.
    EXPECT_TRUE(loadControlPreset(settings, 0, style, out));
    EXPECT_EQ(settings.activeControlPresetSlot, 0);
    EXPECT_EQ(style, "house");
    EXPECT_EQ(out.dropSensitivity, 2.0f);
    EXPECT_EQ(out.fillStyle, 3);
    EXPECT_EQ(settings.controls.fillStyle, 3);

    // A slot restored with an empty feel recalls as "edm".
    settings.presetSlots[2] = {true, "", DspControls{}};
    // Slot 9 clamps to 2. An empty stored style recalls as "edm" in both the output and the
    // settings.
    EXPECT_TRUE(loadControlPreset(settings, 9, style, out));
    EXPECT_EQ(style, "edm");
    EXPECT_EQ(settings.selectedStyle, "edm");
}

TEST(PluginSettings, StoredStyleIdIsLowerCaseAndNeverEmpty)
{
    // Only the letters are lowercased: the leading space is kept, not trimmed.
    EXPECT_EQ(storedStyleId(" Pop"), " pop");
    EXPECT_EQ(storedStyleId(""), "edm");
    EXPECT_EQ(storedStyleId("EDM"), "edm");
    // Nothing a state can carry: a lone surrogate.
    EXPECT_EQ(storedStyleId(juce::String::charToString(0xdc00)), "edm");
}

// Characters above U+FFFF come back unchanged on every platform (Windows' towlower would turn
// U+1F941 into U+F941); the others are lowercased as before.
TEST(PluginSettings, StyleTextKeepsCharactersAboveTheSixteenBitRange)
{
    // Builds the test strings from UTF-8 bytes so that characters outside the 16-bit range arrive
    // as single code points.
    const auto text = [](const char* utf8) { return juce::String(juce::CharPointer_UTF8(utf8)); };
    const char* const drum = "\xf0\x9f\xa5\x81";    // U+1F941
    const char* const deseret = "\xf0\x90\x90\x80"; // U+10400, a capital letter
    const char* const last = "\xf4\x8f\xbf\xbf";    // U+10FFFF
    // The ASCII letters are lowered while the character above U+FFFF passes through unchanged.
    EXPECT_EQ(storedStyleId("EDM " + text(drum)), "edm " + text(drum));
    EXPECT_EQ(lowerCaseStyleText(text(deseret) + text(last) + "X"),
              text(deseret) + text(last) + "x");
    // Empty text stays empty here, whereas storedStyleId turns it into "edm".
    EXPECT_EQ(lowerCaseStyleText(""), "");
}

} // namespace
} // namespace tambrelo
