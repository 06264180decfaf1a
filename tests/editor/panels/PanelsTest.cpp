/*
 * Tests the help and settings panels as components. The checks cover the bounds, fonts and texts
 * of their children at the editor's 900 by 500 size. They also cover the settings panel's two-step
 * reset and its close callback, and that a visible panel covers the editor for hit-testing.
 * Children are found by their shown text through dynamic_cast over direct children only, so a
 * changed caption makes a lookup return null. EditorWithPanel puts one ordinary button under a
 * hidden panel that fills the editor; the tests show the panel themselves.
 */
#include "editor/look/Palette.h"
#include "editor/panels/HelpPanel.h"
#include "editor/panels/SettingsPanel.h"
#include "tests/editor/look/BoldFace.h"
#include "tests/editor/look/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace tambrelo
{
namespace
{

// Returns the first direct child of the type whose text matches exactly. Labels are compared by
// getText and any other type by getButtonText, chosen at compile time. Grandchildren are not
// searched, and null comes back when nothing matches.
template <typename Type>
Type* findChild(juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<Type*>(child))
        {
            if constexpr (std::is_base_of_v<juce::Label, Type>)
            {
                if (typed->getText() == text)
                    return typed;
            }
            else if (typed->getButtonText() == text)
                return typed;
        }
    return nullptr;
}

// An empty rectangle for a missing label lets a layout check fail on the comparison instead of
// dereferencing null.
juce::Rectangle<int> boundsOfLabel(juce::Component& panel, const juce::String& text)
{
    auto* label = findChild<juce::Label>(panel, text);
    return label != nullptr ? label->getBounds() : juce::Rectangle<int>();
}

// Prefix match for labels whose full text is long; the first match in child order wins.
juce::Label* labelStartingWith(juce::Component& panel, const juce::String& start)
{
    for (auto* child : panel.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child);
            label && label->getText().startsWith(start))
            return label;
    return nullptr;
}

// The editor's window with one of its controls under a panel that covers it.
template <typename Panel>
struct EditorWithPanel
{
    // The control is added before the panel, so the panel sits above it once shown. The panel is
    // added hidden, so a hit-test before showing it reaches the control.
    EditorWithPanel()
    {
        editor.setSize(900, 500);
        editor.setVisible(true);
        control.setBounds(20, 20, 80, 30);
        editor.addAndMakeVisible(control);
        panel.setBounds(editor.getLocalBounds());
        editor.addChildComponent(panel);
    }

    juce::Component editor;
    juce::TextButton control{"UNDER"};
    Panel panel;
};

TEST(HelpPanel, LayoutInTheEditorWindow)
{
    HelpPanel panel;
    panel.setBounds(0, 0, 900, 500);
    EXPECT_EQ(boundsOfLabel(panel, "Quick Start"), juce::Rectangle<int>(135, 19, 440, 40));
    ASSERT_NE(findChild<juce::TextButton>(panel, "CLOSE"), nullptr);
    EXPECT_EQ(findChild<juce::TextButton>(panel, "CLOSE")->getBounds(),
              juce::Rectangle<int>(669, 19, 96, 40));

    // The four step labels are 54 high and 64 apart, for example 77 + 64 = 141, leaving 10 px
    // between them.
    const int stepTops[] = {77, 141, 205, 269};
    for (int i = 0; i < 4; ++i)
    {
        // Steps are found by their number prefix, "1. " to "4. ", since their texts are long.
        auto* step = labelStartingWith(panel, juce::String(i + 1) + ". ");
        ASSERT_NE(step, nullptr) << i;
        EXPECT_EQ(step->getBounds(), juce::Rectangle<int>(135, stepTops[i], 630, 54)) << i;
        EXPECT_FALSE(test::drawsBold(step->getFont()));
        EXPECT_FLOAT_EQ(step->getFont().getHeight(), 14.0f);
        EXPECT_FLOAT_EQ(step->getMinimumHorizontalScale(), 1.0f);
    }
    EXPECT_EQ(boundsOfLabel(panel, "Fill Style"), juce::Rectangle<int>(135, 347, 630, 26));
    auto* fillText = labelStartingWith(panel, "ROLLS uses");
    ASSERT_NE(fillText, nullptr);
    EXPECT_EQ(fillText->getBounds(), juce::Rectangle<int>(135, 373, 630, 44));
    EXPECT_TRUE(test::drawsBold(findChild<juce::Label>(panel, "Quick Start")->getFont()));
    EXPECT_FLOAT_EQ(findChild<juce::Label>(panel, "Fill Style")->getFont().getHeight(), 17.0f);
    EXPECT_TRUE(labelStartingWith(panel, "3. ")->getText().endsWith("or use SAVE MIDI..."));
}

// The snapshot is taken while the panel shows. Calling onClick directly runs the button's handler
// without a mouse event.
TEST(HelpPanel, CloseHidesIt)
{
    EditorWithPanel<HelpPanel> window;
    window.panel.setVisible(true);
    test::snapshot(window.editor, "panels/help-panel");
    findChild<juce::TextButton>(window.panel, "CLOSE")->onClick();
    EXPECT_FALSE(window.panel.isVisible());
}

TEST(SettingsPanel, LayoutAndTexts)
{
    SettingsPanel panel;
    panel.setBounds(0, 0, 900, 500);
    EXPECT_EQ(boundsOfLabel(panel, "TAMBRELO SETTINGS"), juce::Rectangle<int>(135, 19, 440, 40));
    EXPECT_EQ(findChild<juce::TextButton>(panel, "CLOSE")->getBounds(),
              juce::Rectangle<int>(669, 19, 96, 40));
    EXPECT_EQ(boundsOfLabel(panel, "ABOUT").getY(), 199);
    EXPECT_EQ(boundsOfLabel(panel, "LINKS").getY(), 339);
    EXPECT_EQ(boundsOfLabel(panel, "MAINTENANCE").getY(), 401);
    EXPECT_EQ(findChild<juce::TextButton>(panel, "RESET SETTINGS")->getBounds(),
              juce::Rectangle<int>(135, 425, 190, 32));
    EXPECT_EQ(boundsOfLabel(panel, "VERSION 2.1.0 | VST3"),
              juce::Rectangle<int>(135, 301, 630, 24));

    auto* about = labelStartingWith(panel, "TAMBRELO ANALYZES");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->getText(), "TAMBRELO ANALYZES YOUR SONG AND GENERATES EDITABLE GM DRUM MIDI\n"
                                "THAT FOLLOWS ITS STRUCTURE, ENERGY AND TRANSITIONS.");
    EXPECT_EQ(about->getBounds(), juce::Rectangle<int>(135, 223, 630, 78));
    EXPECT_EQ(about->getJustificationType(), juce::Justification::topLeft);
    EXPECT_FLOAT_EQ(about->getFont().getHeight(), 13.2f);
    EXPECT_EQ(about->findColour(juce::Label::textColourId),
              textColour.withAlpha(juce::uint8(0xfa)));

    auto* title = findChild<juce::Label>(panel, "TAMBRELO SETTINGS");
    EXPECT_TRUE(test::drawsBold(title->getFont()));
    EXPECT_FLOAT_EQ(title->getFont().getHeight(), 24.0f);

    // Scans every child and keeps the last hyperlink found, since the link's caption is not
    // checked here.
    juce::HyperlinkButton* link = nullptr;
    for (auto* child : panel.getChildren())
        if (auto* l = dynamic_cast<juce::HyperlinkButton*>(child))
            link = l;
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getBounds(), juce::Rectangle<int>(135, 363, 630, 24));
    // toString(false) leaves out GET parameters, so the URL without them must equal the build's
    // address.
    EXPECT_EQ(link->getURL().toString(false), websiteAddress());
    EXPECT_TRUE(link->isEnabled());
    EXPECT_EQ(link->findColour(juce::HyperlinkButton::textColourId), accentColour);

    EditorWithPanel<SettingsPanel> window;
    window.panel.setVisible(true);
    test::snapshot(window.editor, "panels/settings-panel");
}

// The reset button is a two-step toggle. A first click only changes its caption to CONFIRM RESET.
// A second click restores the caption and, when onResetSettings is set, calls it once.
TEST(SettingsPanel, ResetNeedsTwoClicksAndCloseCallsBack)
{
    SettingsPanel panel;
    int resets = 0, closes = 0;
    auto* reset = findChild<juce::TextButton>(panel, "RESET SETTINGS");
    ASSERT_NE(reset, nullptr);

    reset->onClick(); // unset callback: only the caption changes
    EXPECT_EQ(reset->getButtonText(), "CONFIRM RESET");
    EXPECT_TRUE(panel.isResetConfirmPending());
    // With no callback set, the second click only returns the caption.
    reset->onClick();
    EXPECT_EQ(reset->getButtonText(), "RESET SETTINGS");

    panel.onResetSettings = [&] { ++resets; };
    panel.onClose = [&] { ++closes; };
    // With callbacks set, the first click of a new pair still only arms the confirmation.
    reset->onClick();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(reset->getButtonText(), "CONFIRM RESET");

    // Closing and reopening keeps the pending confirmation.
    findChild<juce::TextButton>(panel, "CLOSE")->onClick();
    EXPECT_EQ(closes, 1);
    // Hiding and showing the panel leaves the armed state as it was, so the next click completes
    // the reset.
    panel.setVisible(false);
    panel.setVisible(true);
    EXPECT_EQ(reset->getButtonText(), "CONFIRM RESET");

    reset->onClick();
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(panel.isResetConfirmPending());
    EXPECT_EQ(reset->getButtonText(), "RESET SETTINGS");
}

// Hit-tests the editor before and after showing the panel. (30, 30) is over the control, (10, 480)
// and (890, 5) lie in the dimmed area beside the card, and (450, 250) is the card's centre.
template <typename Panel>
void expectPanelTakesEveryClick()
{
    EditorWithPanel<Panel> window;
    EXPECT_EQ(window.editor.getComponentAt(30, 30), &window.control);
    window.panel.setVisible(true);
    // On the dimmed area, on the card and over the editor's own control, the click lands on the
    // panel (or one of its texts), never on the editor's controls.
    for (const auto p : {juce::Point<int>(30, 30), {10, 480}, {450, 250}, {890, 5}})
    {
        auto* hit = window.editor.getComponentAt(p);
        EXPECT_TRUE(hit == &window.panel || window.panel.isParentOf(hit)) << p.toString();
    }
    // Over the control the panel itself is hit, not one of its children, so none of the panel's
    // own children covers that point.
    EXPECT_EQ(window.editor.getComponentAt(30, 30), &window.panel);
}

TEST(Panels, AVisiblePanelTakesEveryClickOutsideItsControls)
{
    expectPanelTakesEveryClick<HelpPanel>();
    expectPanelTakesEveryClick<SettingsPanel>();
}

} // namespace
} // namespace tambrelo
