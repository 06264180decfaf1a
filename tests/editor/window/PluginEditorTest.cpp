/*
 * Tests the editor's layout, how its choosers and knobs are set up, what it reads from and sends
 * to the processor, what paint draws, and its panels and hints. Widgets are reached through
 * EditorAccess (A). Pixel checks use the EditorImages.h helpers on snapshots and compare with the
 * accent colour or with the background image stretched to 900 x 500. Changes are made with
 * sendNotificationSync, so each listener has run, and the processor can be read, before the setter
 * returns.
 */
#include "tests/editor/window/EditorFixture.h"
#include "tests/editor/window/EditorImages.h"

#include "editor/look/EmbeddedImages.h"
#include "editor/look/Palette.h"
#include "editor/look/SharedTexts.h"

namespace tambrelo::test
{
namespace
{

using A = EditorAccess;

// Becomes the current juce::Logger for its lifetime and keeps each message as a line. Its
// destructor sets no current logger rather than restoring one set before.
class CapturingLogger : public juce::Logger
{
public:
    CapturingLogger() { juce::Logger::setCurrentLogger(this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger(nullptr); }
    void logMessage(const juce::String& message) override { lines.add(message); }
    juce::StringArray lines;
};

TEST(PluginEditor, EveryChildSitsAtItsPlace)
{
    Processor processor;
    Editor editor(processor);
    // Every expected rectangle below is in the coordinates of the 900 x 500 window, so a wrong
    // size would make the whole table meaningless; ASSERT stops the test there.
    ASSERT_EQ(editor.getWidth(), 900);
    ASSERT_EQ(editor.getHeight(), 500);

    const std::pair<juce::Component*, juce::Rectangle<int>> places[] = {
        {&A::feelBox(editor), {773, 112, 104, 32}},
        {&A::fillStyleBox(editor), {773, 150, 104, 32}},
        {&A::scanButton(editor), {515, 33, 104, 30}},
        {&A::statusLabel(editor), {475, 64, 184, 18}},
        {&A::settingsButton(editor), {872, 15, 18, 17}},
        {&A::helpButton(editor), {847, 15, 18, 17}},
        {&A::recLed(editor), {534, 69, 7, 7}},
        {&A::dragTarget(editor), {691, 196, 62, 62}},
        {&A::regenerateButton(editor), {773, 212, 104, 31}},
        {&A::saveMidiButton(editor), {773, 248, 104, 24}},
        {&A::slot(editor, 0), {585, 439, 13, 13}},
        {&A::slot(editor, 1), {604, 439, 13, 13}},
        {&A::slot(editor, 2), {623, 439, 13, 13}},
        {&A::savePresetButton(editor), {644, 439, 13, 13}},
        {&A::spectrogram(editor), {12, 121, 446, 156}},
        {&A::spiderChart(editor), {494, 111, 146, 146}},
        {&A::flowState(editor), {672, 289, 216, 166}},
        {&A::hintLabel(editor), {15, 466, 870, 24}},
        {&A::settingsPanel(editor), {0, 0, 900, 500}},
        {&A::helpPanel(editor), {0, 0, 900, 500}},
    };
    // A failing row's message names the child through getName().
    for (const auto& [child, bounds] : places)
        EXPECT_EQ(child->getBounds(), bounds) << child->getName();

    const int captionX[] = {42, 144, 242, 341, 442, 540};
    // Each knob is 104 wide and starts 8 px left of its 88-wide caption, so both centre on one x:
    // for the first, 34 + 52 = 42 + 44 = 86.
    const int knobX[] = {34, 136, 234, 333, 434, 532};
    const char* captions[] = {"SPACE", "RISE", "IMPACT", "MOVEMENT", "TIGHTNESS", "FILLS"};
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(A::knobCaption(editor, k).getBounds(),
                  juce::Rectangle<int>(captionX[k], 314, 88, 16));
        EXPECT_EQ(A::knobCaption(editor, k).getText(), captions[k]);
        EXPECT_EQ(A::knob(editor, k).getBounds(), juce::Rectangle<int>(knobX[k], 338, 104, 98));
    }

    // The two panels lie above everything else and start hidden.
    EXPECT_EQ(editor.getChildComponent(editor.getNumChildComponents() - 1), &A::helpPanel(editor));
    // Children added last are painted last and hit-tested first, so when shown, the help panel and
    // then the settings panel lie over every other child.
    EXPECT_EQ(editor.getChildComponent(editor.getNumChildComponents() - 2),
              &A::settingsPanel(editor));
    EXPECT_FALSE(A::settingsPanel(editor).isVisible());
    EXPECT_FALSE(A::helpPanel(editor).isVisible());
    EXPECT_FALSE(A::recLed(editor).isVisible());
    EXPECT_FALSE(A::regenerateButton(editor).isEnabled());
    EXPECT_FALSE(A::saveMidiButton(editor).isEnabled());
    // An opaque editor tells JUCE it fills all its own pixels, so nothing behind it has to be
    // painted first.
    EXPECT_TRUE(editor.isOpaque());
}

TEST(PluginEditor, ChoosersAndKnobsAreSetUpAsTheUserSeesThem)
{
    Processor processor;
    Editor editor(processor);

    auto& feel = A::feelBox(editor);
    ASSERT_EQ(feel.getNumItems(), 6);
    EXPECT_EQ(feel.getItemText(0), "CLEAN POP");
    EXPECT_EQ(feel.getItemText(5), "SYNTHPOP");
    // A fresh processor's feel shows as HOUSE FLOW, the same text the next test shows for an
    // unknown style.
    EXPECT_EQ(feel.getText(), "HOUSE FLOW");

    auto& fill = A::fillStyleBox(editor);
    ASSERT_EQ(fill.getNumItems(), 5);
    EXPECT_EQ(fill.getTitle(), "Fill style");
    EXPECT_EQ(fill.getItemText(4), "DRUM STOP");
    // Fill style ids are the processor's fillStyle plus one (id 5 sends 4 further down), because a
    // JUCE ComboBox keeps id 0 for no selection.
    EXPECT_EQ(fill.getSelectedId(), 1);

    const char* low[] = {"Fuller", "Subtle", "Soft", "Steady", "Loose", "Fewer"};
    const char* high[] = {"Sparser", "Active", "Hard", "Varied", "Tight", "More"};
    for (int k = 0; k < 6; ++k)
    {
        auto& knob = A::knob(editor, k);
        EXPECT_EQ(knob.getProperties()["knobLowText"].toString(), low[k]);
        EXPECT_EQ(knob.getProperties()["knobHighText"].toString(), high[k]);
        EXPECT_EQ(knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ(knob.getMinimum(), 0.0);
        EXPECT_EQ(knob.getMaximum(), 10.0);
        EXPECT_DOUBLE_EQ(knob.getInterval(), 0.1);
        EXPECT_TRUE(knob.isDoubleClickReturnEnabled());
        EXPECT_EQ(knob.getDoubleClickReturnValue(), 5.0);
        EXPECT_EQ(knob.getTextFromValue(7.3), "4.6");
        // The sweep runs from 3.926991 to 8.63938 rad, a span of 4.712389 rad or 270 degrees.
        // stopAtEnd keeps a drag from wrapping past either end.
        EXPECT_NEAR(knob.getRotaryParameters().startAngleRadians, 3.926991f, 1e-6f);
        EXPECT_NEAR(knob.getRotaryParameters().endAngleRadians, 8.63938f, 1e-6f);
        EXPECT_TRUE(knob.getRotaryParameters().stopAtEnd);
    }

    EXPECT_EQ(A::scanButton(editor).getCaption(), "SCAN AUDIO");
    EXPECT_EQ(A::regenerateButton(editor).getText(), "REGENERATE MIDI");
    EXPECT_EQ(A::saveMidiButton(editor).getText(), "SAVE MIDI...");
    EXPECT_EQ(A::helpButton(editor).getButtonText(), "?");
    EXPECT_EQ(A::helpButton(editor).getTitle(), "Help");
}

TEST(PluginEditor, OpensOnTheProcessorsSettingsAndWritesNothingBack)
{
    Processor processor;
    DspControls c;
    c.breakSensitivity = 2.5f;
    c.fillFrequency = 9.0f;
    c.fillStyle = 3;
    // Saving also leaves slot 1 active and these controls current, as the editor and the checks at
    // the end read them back.
    processor.saveControlPreset(1, "trap", c);
    processor.setSelectedStyle("reggae"); // shown as HOUSE FLOW, but not rewritten

    Editor editor(processor);
    EXPECT_EQ(A::feelBox(editor).getText(), "HOUSE FLOW");
    EXPECT_DOUBLE_EQ(A::knob(editor, 0).getValue(), 2.5);
    EXPECT_DOUBLE_EQ(A::knob(editor, 5).getValue(), 9.0);
    EXPECT_EQ(A::fillStyleBox(editor).getText(), "SNARE BUILD");
    EXPECT_EQ(A::selectedPresetSlot(editor), 1);
    EXPECT_TRUE(A::slot(editor, 1).isSelected());
    EXPECT_FALSE(A::slot(editor, 0).isSelected());
    EXPECT_FLOAT_EQ(A::spiderChart(editor).getValues().breakSensitivity, 2.5f);

    // The unknown style is still stored: the editor shows its fallback feel but writes nothing
    // back while it opens.
    EXPECT_EQ(processor.getSelectedStyle(), "reggae");
    EXPECT_FLOAT_EQ(processor.getDspControls().breakSensitivity, 2.5f);
    EXPECT_EQ(processor.getDspControls().fillStyle, 3);
}

TEST(PluginEditor, WritesOneUiScaleLinePerEditor)
{
    CapturingLogger logger;
    Processor processor;
    {
        Editor editor(processor);
        editor.setSize(900, 500);
        // Resizing and laying out the first editor again logs nothing more, so the two editors
        // give exactly two lines.
        editor.resized();
    }
    Editor second(processor);

    ASSERT_EQ(logger.lines.size(), 2);
    for (const auto& line : logger.lines)
    {
        EXPECT_TRUE(line.startsWith("Quorvalent UI DPI: displayScale=")) << line;
        EXPECT_TRUE(line.contains(", desktopScale=1.000, editor=900x500")) << line;
        // The display scale is printed with three decimals: in displayScale=1.250, the text
        // between the dot and the next comma is 250, three characters.
        EXPECT_EQ(line.fromFirstOccurrenceOf("displayScale=", false, false)
                      .upToFirstOccurrenceOf(",", false, false)
                      .fromFirstOccurrenceOf(".", false, false)
                      .length(),
                  3)
            << line;
    }
}

TEST(PluginEditor, PaintsBackgroundTitlesAndMeter)
{
    Processor processor;
    Editor editor(processor);
    // Paint uses the background image. The title probes count accent pixels in the boxes where
    // each title is drawn.
    ASSERT_TRUE(A::backgroundImage(editor).isValid());

    auto image = paintEditor(editor);
    saveWindowArtefact(image, "paint-idle");
    EXPECT_GT(accentPixels(image, {15, 14, 180, 36}), 40); // "TAMBRELO"
    EXPECT_GT(accentPixels(image, {15, 49, 150, 20}), 10);
    EXPECT_GT(accentPixels(image, {337, 96, 33, 22}, 40), 5); // "INPUT"
    EXPECT_GT(accentPixels(image, {15, 296, 100, 22}), 10);   // "DRUM BEHAVIOR"

    // Where no child and no title lies, the stretched background shows.
    const auto background = A::backgroundImage(editor).rescaled(900, 500);
    // Points away from every child and title must match the stretched image within 10 per channel.
    for (const auto& p :
         {juce::Point<int>(300, 60), juce::Point<int>(470, 300), juce::Point<int>(5, 480)})
        EXPECT_TRUE(sameColour(image.getPixelAt(p.x, p.y), background.getPixelAt(p.x, p.y), 10))
            << p.toString();

    // The eight meter segments start 11 px apart from x = 371. Each is probed 4 px in, at y = 106.
    const int segmentX[] = {371, 382, 393, 404, 415, 426, 437, 448};
    const auto meterPixel = [&](const juce::Image& img, int i)
    { return img.getPixelAt(segmentX[i] + 4, 106); };

    // With the meter's initial value, no segment shows the accent, even at the looser tolerance of
    // 20.
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(sameColour(meterPixel(image, i), accentColour, 20)) << "segment " << i;

    // Assigning A::meterSegments sets the lit count directly. With 3, segments 0 to 2 show the
    // accent and 3 to 7 do not.
    A::meterSegments(editor) = 3;
    image = paintEditor(editor);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sameColour(meterPixel(image, i), accentColour, 3), i < 3) << "segment " << i;

    // With all eight lit, x = 380 lies between the starts of the first two segments, 371 and 382,
    // and must show the ground rather than the accent.
    A::meterSegments(editor) = 8;
    image = paintEditor(editor);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(sameColour(meterPixel(image, i), accentColour, 3)) << "segment " << i;
    // Between the segments the ground shows.
    EXPECT_FALSE(sameColour(image.getPixelAt(380, 106), accentColour, 20));
}

TEST(PluginEditor, WithoutItsBackgroundTheWindowIsAPlainFill)
{
    Processor processor;
    Editor editor(processor);
    // With an invalid background image, paint draws no accent anywhere. It fills the window with
    // the fallback colour, including the meter's row at (400, 106).
    A::backgroundImage(editor) = juce::Image();

    juce::Image image(juce::Image::ARGB, 900, 500, true);
    juce::Graphics g(image);
    // paint is called straight into an ARGB image, so no child is drawn and only the editor's own
    // painting is checked.
    editor.paint(g);
    EXPECT_EQ(accentPixels(image, {0, 0, 900, 500}), 0);
    EXPECT_EQ(image.getPixelAt(20, 20), editorFallbackColour);
    EXPECT_EQ(image.getPixelAt(400, 106), editorFallbackColour);
}

TEST(PluginEditor, KnobsAndChoosersSendEveryChangeAtOnce)
{
    Processor processor;
    Editor editor(processor);

    // The slider's listener runs before setValue returns. Knob 3 sets creativity and leaves the
    // other controls at their 5.0 default.
    A::knob(editor, 3).setValue(7.3, juce::sendNotificationSync);
    auto sent = processor.getDspControls();
    EXPECT_FLOAT_EQ(sent.creativity, 7.3f);
    EXPECT_FLOAT_EQ(sent.breakSensitivity, 5.0f);
    EXPECT_FLOAT_EQ(sent.fillFrequency, 5.0f);
    EXPECT_FLOAT_EQ(A::spiderChart(editor).getValues().creativity, 7.3f);

    // A double-click's return to the default goes the same way.
    A::knob(editor, 3).setValue(A::knob(editor, 3).getDoubleClickReturnValue(),
                                juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(processor.getDspControls().creativity, 5.0f);

    A::fillStyleBox(editor).setSelectedId(5, juce::sendNotificationSync);
    EXPECT_EQ(processor.getDspControls().fillStyle, 4);
    EXPECT_EQ(A::spiderChart(editor).getValues().fillStyle, 4);

    A::feelBox(editor).setSelectedId(4, juce::sendNotificationSync);
    EXPECT_EQ(processor.getSelectedStyle(), "trap");
    A::feelBox(editor).setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(processor.getSelectedStyle(), "edm");

    // The refresh follows a fill style changed behind the editor (a restored host state).
    auto restored = processor.getDspControls();
    restored.fillStyle = 2;
    processor.setDspControls(restored);
    // The refresh reads fillStyle 2 into the box as TOM FILL and leaves the processor's value as
    // it was.
    A::refresh(editor);
    EXPECT_EQ(A::fillStyleBox(editor).getText(), "TOM FILL");
    EXPECT_EQ(processor.getDspControls().fillStyle, 2);
}

TEST(PluginEditor, PresetSlotsRecallAndStoreThroughTheProcessor)
{
    Processor processor;
    Editor editor(processor);

    A::knob(editor, 0).setValue(8.0, juce::sendNotificationSync);
    A::feelBox(editor).setSelectedId(1, juce::sendNotificationSync);

    // An empty slot only becomes the selected and active one.
    A::clickSlot(editor, 2);
    // Slot C (index 2) is empty here, so the click changes neither the knob's 8.0 nor the CLEAN
    // POP feel set above.
    EXPECT_EQ(processor.getActiveControlPresetSlot(), 2);
    EXPECT_TRUE(A::slot(editor, 2).isSelected());
    EXPECT_FALSE(A::slot(editor, 0).isSelected());
    EXPECT_DOUBLE_EQ(A::knob(editor, 0).getValue(), 8.0);
    EXPECT_EQ(A::feelBox(editor).getText(), "CLEAN POP");

    // Saving into B stores the feel and controls and marks only B.
    A::clickSlot(editor, 1);
    // Slot B is selected first so the save goes into it. Id 2 is fillStyle 1, which reads back as
    // BOUNCE on recall.
    A::fillStyleBox(editor).setSelectedId(2, juce::sendNotificationSync);
    A::clickSavePreset(editor);
    EXPECT_EQ(processor.getActiveControlPresetSlot(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(A::slot(editor, i).isSelected(), i == 1);

    // Change everything, then recall B.
    A::knob(editor, 0).setValue(1.0, juce::sendNotificationSync);
    A::feelBox(editor).setSelectedId(6, juce::sendNotificationSync);
    A::fillStyleBox(editor).setSelectedId(5, juce::sendNotificationSync);
    A::clickSlot(editor, 1);
    // Recalling B undoes the changes just made: knob 0 returns to 8.0, the style to pop and
    // fillStyle to 1, in the editor and in the processor alike.
    EXPECT_DOUBLE_EQ(A::knob(editor, 0).getValue(), 8.0);
    EXPECT_EQ(A::feelBox(editor).getText(), "CLEAN POP");
    EXPECT_EQ(A::fillStyleBox(editor).getText(), "BOUNCE");
    EXPECT_EQ(processor.getSelectedStyle(), "pop");
    EXPECT_FLOAT_EQ(processor.getDspControls().breakSensitivity, 8.0f);
    EXPECT_EQ(processor.getDspControls().fillStyle, 1);
}

TEST(PluginEditor, ResetSettingsRestoresTheDefaultsButKeepsThePresets)
{
    Processor processor;
    Editor editor(processor);
    A::feelBox(editor).setSelectedId(4, juce::sendNotificationSync);
    A::knob(editor, 2).setValue(9.0, juce::sendNotificationSync);
    A::fillStyleBox(editor).setSelectedId(3, juce::sendNotificationSync);
    A::clickSlot(editor, 2);
    A::clickSavePreset(editor);

    A::resetSettings(editor);
    // The defaults are HOUSE FLOW (the style edm), ROLLS (fillStyle 0) and 5.0 on every knob,
    // while the active slot stays C.
    EXPECT_EQ(A::feelBox(editor).getText(), "HOUSE FLOW");
    EXPECT_EQ(A::fillStyleBox(editor).getText(), "ROLLS");
    for (int k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ(A::knob(editor, k).getValue(), 5.0);
    EXPECT_EQ(processor.getSelectedStyle(), "edm");
    EXPECT_FLOAT_EQ(processor.getDspControls().dropSensitivity, 5.0f);
    EXPECT_EQ(processor.getDspControls().fillStyle, 0);
    EXPECT_EQ(processor.getActiveControlPresetSlot(), 2);
    EXPECT_TRUE(A::slot(editor, 2).isSelected());

    // Slot C still holds what was saved.
    A::clickSlot(editor, 2);
    // Recalling C brings back feel id 4 (trap) and knob 2's 9.0, both saved before the reset.
    EXPECT_EQ(A::feelBox(editor).getText(), "TRAP BOUNCE");
    EXPECT_DOUBLE_EQ(A::knob(editor, 2).getValue(), 9.0);
}

TEST(PluginEditor, PanelsCoverTheWindowWhileOpen)
{
    Processor processor;
    Editor editor(processor);
    // getComponentAt finds nothing in a component that is not visible, so the editor is shown
    // before any hit test.
    editor.setVisible(true);

    // A click anywhere lands on the open panel (or one of its own children).
    const auto clickLandsOn = [&](juce::Component& panel, int x, int y)
    {
        auto* hit = editor.getComponentAt(x, y);
        return hit == &panel || panel.isParentOf(hit);
    };

    // Before the panel opens, (540, 40) lies inside the scan button's bounds, not on the hidden
    // panel.
    EXPECT_FALSE(clickLandsOn(A::settingsPanel(editor), 540, 40));
    A::clickSettings(editor);
    EXPECT_TRUE(A::settingsPanel(editor).isVisible());
    EXPECT_TRUE(clickLandsOn(A::settingsPanel(editor), 540, 40)); // the scan button
    EXPECT_TRUE(clickLandsOn(A::settingsPanel(editor), 10, 10));
    EXPECT_TRUE(clickLandsOn(A::settingsPanel(editor), 80, 400)); // a knob
    // Calling onClose hides the panel again before the help panel is tried.
    A::settingsPanel(editor).onClose();
    EXPECT_FALSE(A::settingsPanel(editor).isVisible());

    A::clickHelp(editor);
    EXPECT_TRUE(A::helpPanel(editor).isVisible());
    EXPECT_TRUE(clickLandsOn(A::helpPanel(editor), 700, 220)); // the drag target

    // The settings panel's second RESET SETTINGS click reaches the editor's reset.
    A::feelBox(editor).setSelectedId(5, juce::sendNotificationSync);
    // Feel id 5 is chosen first so the reset has a change to undo: the style returns to edm.
    A::settingsPanel(editor).onResetSettings();
    EXPECT_EQ(processor.getSelectedStyle(), "edm");
}

TEST(PluginEditor, HintsFollowTheMouse)
{
    Processor processor;
    // This test opens a real window, because hints come from pointer moves that the window system
    // delivers.
    auto editor = openEditor(processor, true);

    // The pointer reaches the window through the X server: a reading counts only when the
    // window saw the pointer where it was put, before and after.
    const auto withMouseAt = [&](juce::Point<int> local, const std::function<juce::String()>& read)
    {
        juce::String result;
        // Up to 20 tries, because a move can come late. A read counts only when the window saw the
        // pointer at the point both before and after it.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            juce::Desktop::setMousePosition(editor->localPointToGlobal(local));
            pumpUntil([&] { return editor->getMouseXYRelative() == local; }, 1000);
            result = read();
            if (editor->getMouseXYRelative() == local)
                break;
        }
        return result;
    };
    const auto hintAt = [&](juce::Point<int> local)
    { return withMouseAt(local, [&] { return A::hint(*editor); }); };
    // The footer takes the hint when the pointer's move reaches the window, and keeps it.
    // The footer follows the pointer's moves as they reach the window (no asking where the
    // pointer is in between: that would hold back the window system's events).
    const auto footerShows = [&](juce::Point<int> local, const juce::String& expected)
    {
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            juce::Desktop::setMousePosition(editor->localPointToGlobal(local));
            if (pumpUntil(
                    [&]
                    {
                        // refresh runs inside the wait, so the footer label picks up the current
                        // hint at every check.
                        A::refresh(*editor);
                        return A::hintLabel(*editor).getText() == expected;
                    },
                    500))
                return true;
        }
        return false;
    };

    const auto centreOf = [](juce::Component& c) { return c.getBounds().getCentre(); };
    EXPECT_EQ(hintAt(centreOf(A::slot(*editor, 1))), "RECALL DRUM BEHAVIOR PRESET B.");
    EXPECT_EQ(hintAt(centreOf(A::scanButton(*editor))),
              "CAPTURE YOUR SONG ONCE. RE-SCAN ONLY WHEN THE AUDIO CHANGES.");
    EXPECT_EQ(hintAt(centreOf(A::knobCaption(*editor, 4))),
              "TIGHTNESS: MORE TIGHTNESS MAKES KICK AND SNARE MORE LOCKED-IN.");
    EXPECT_EQ(hintAt(centreOf(A::knob(*editor, 0))),
              "SPACE: MORE SPACE MEANS SIMPLER DRUMS IN QUIET PARTS AND BREAKS.");
    // The feel box's bounds start at x = 773, so that column gets its hint, while x = 772, one
    // pixel to the left, gets none.
    EXPECT_EQ(hintAt({773, 112}), "CHOOSE THE DRUM FEEL. THE MIDI STILL FOLLOWS YOUR SONG.");
    EXPECT_EQ(hintAt({772, 112}), "");

    // The fill style box gives no hint of its own. The footer then shows defaultHintText, as it
    // does outside the window.
    EXPECT_EQ(hintAt(centreOf(A::fillStyleBox(*editor))), "");
    EXPECT_TRUE(footerShows(centreOf(A::slot(*editor, 2)), "RECALL DRUM BEHAVIOR PRESET C."));
    EXPECT_TRUE(footerShows(centreOf(A::fillStyleBox(*editor)), defaultHintText));
    EXPECT_TRUE(footerShows(centreOf(A::knob(*editor, 5)),
                            "FILLS: HIGHER SETTINGS ADD MORE FILLS. TRANSITIONS CAN STILL HAVE "
                            "FILLS AT MINIMUM."));
    EXPECT_TRUE(footerShows({-30, -30}, defaultHintText)); // outside the window

    // Bounds alone count: an open panel does not hide the hint of what lies under it.
    A::clickSettings(*editor);
    EXPECT_EQ(hintAt(centreOf(A::saveMidiButton(*editor))),
              "SAVE MIDI TO A FILE IF DRAG-AND-DROP DOES NOT WORK IN YOUR DAW.");
    EXPECT_TRUE(footerShows(centreOf(A::saveMidiButton(*editor)),
                            "SAVE MIDI TO A FILE IF DRAG-AND-DROP DOES NOT WORK IN YOUR DAW."));
}

} // namespace
} // namespace tambrelo::test
