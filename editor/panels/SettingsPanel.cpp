/*
 * Builds the settings card: title, CLOSE, an about text with the version line, a website link and
 * a two-click reset. The build must define the link address and caption, or compilation stops. The
 * address is used only after isSafeWebsiteAddress accepts it; otherwise the link is disabled.
 * CLOSE and the reset report through the onClose and onResetSettings callbacks, each called only
 * when set, and resetClicked needs one click to arm it before a second fires the reset.
 */
#include "editor/panels/SettingsPanel.h"

#include "editor/look/Fonts.h"
#include "editor/look/Palette.h"
#include "editor/look/SharedTexts.h"
#include "editor/panels/ModalCard.h"

#ifndef TAMBRELO_WEBSITE_URL
#error "TAMBRELO_WEBSITE_URL (the maker's https address) is set by the build"
#endif
#ifndef TAMBRELO_WEBSITE_CAPTION
#error "TAMBRELO_WEBSITE_CAPTION is set by the build"
#endif

namespace tambrelo
{

namespace
{
constexpr float titleHeight = 24.0f;
constexpr float headingHeight = 15.0f;
constexpr float aboutHeight = 13.2f;
constexpr float versionHeight = 13.0f;
constexpr float linkHeight = 13.8f;
constexpr juce::uint8 aboutAlpha = 0xfa;
constexpr juce::uint8 versionAlpha = 0xf5;

const char* const aboutText = "TAMBRELO ANALYZES YOUR SONG AND GENERATES EDITABLE GM DRUM MIDI\n"
                              "THAT FOLLOWS ITS STRUCTURE, ENERGY AND TRANSITIONS.";

// Bold labels get their font twice: styleSettingsLabel applies the plain one, then the bold one
// replaces it.
void setUpLabel(juce::Component& panel, juce::Label& label, const juce::String& text, float height,
                juce::Colour colour, bool bold)
{
    label.setText(text, juce::dontSendNotification);
    styleSettingsLabel(label, height, colour);
    if (bold)
        label.setFont(boldUiFont(height));
    panel.addAndMakeVisible(label);
}
} // namespace

bool isSafeWebsiteAddress(const juce::String& address)
{
    // The scheme must be lowercase https at the very start; http or an uppercase scheme is
    // rejected.
    constexpr const char* scheme = "https://";
    if (!address.startsWith(scheme))
        return false;
    // Rejects control characters, the space, DEL and the quote, angle-bracket, backslash and
    // backtick characters anywhere in the text.
    for (const auto ch : address)
        if (ch <= ' ' || ch == 0x7f || juce::String("\"'<>\\`").containsChar(ch))
            return false;

    const auto host = address.fromFirstOccurrenceOf(scheme, false, false)
                          .upToFirstOccurrenceOf("/", false, false)
                          .upToFirstOccurrenceOf("?", false, false)
                          .upToFirstOccurrenceOf("#", false, false);
    // No user name in front of the host ("https://good.example@evil.example").
    return host.isNotEmpty() && !host.containsChar('@') && !host.startsWithChar('.') &&
           !host.startsWithChar(':');
}

juce::String websiteAddress()
{
    // The address is fixed at build time; a rejected one comes back empty.
    const juce::String address(TAMBRELO_WEBSITE_URL);
    return isSafeWebsiteAddress(address) ? address : juce::String();
}

SettingsPanel::SettingsPanel()
{
    setUpLabel(*this, titleLabel, "TAMBRELO SETTINGS", titleHeight, textColour, true);
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible(closeButton);

    setUpLabel(*this, aboutHeadingLabel, "ABOUT", headingHeight, textColour, true);
    setUpLabel(*this, aboutTextLabel, aboutText, aboutHeight, textColour.withAlpha(aboutAlpha),
               false);
    aboutTextLabel.setJustificationType(juce::Justification::topLeft);
    setUpLabel(*this, versionLabel, versionText().toUpperCase() + " | " + "VST3", versionHeight,
               textColour.withAlpha(versionAlpha), false);

    setUpLabel(*this, linksHeadingLabel, "LINKS", headingHeight, textColour, true);
    linkButton.setButtonText(TAMBRELO_WEBSITE_CAPTION);
    linkButton.setFont(boldUiFont(linkHeight), false, juce::Justification::centredLeft);
    linkButton.setColour(juce::HyperlinkButton::textColourId, accentColour);
    // Only the build's own https address is ever opened; anything else leaves the link inert.
    const auto address = websiteAddress();
    linkButton.setURL(juce::URL(address));
    // Disabled when the address was rejected, so an empty URL is never offered as a link.
    linkButton.setEnabled(address.isNotEmpty());
    addAndMakeVisible(linkButton);

    setUpLabel(*this, maintenanceHeadingLabel, "MAINTENANCE", headingHeight, textColour, true);
    resetButton.onClick = [this] { resetClicked(); };
    addAndMakeVisible(resetButton);
}

void SettingsPanel::resetClicked()
{
    // The first click only arms the button and changes its text; the second disarms it, restores
    // the text and then calls onResetSettings.
    if (!resetConfirmPending)
    {
        resetConfirmPending = true;
        resetButton.setButtonText("CONFIRM RESET");
        return;
    }
    resetConfirmPending = false;
    resetButton.setButtonText("RESET SETTINGS");
    if (onResetSettings)
        onResetSettings();
}

void SettingsPanel::paint(juce::Graphics& g)
{
    paintModalCard(g, getLocalBounds());
}

void SettingsPanel::resized()
{
    const auto card = modalCardBounds(getLocalBounds());
    // Every row hangs from the card's top-left corner at fixed offsets; a is the left edge, c the
    // top and b the text column, 30 pixels in, and the reset button ends at c + 462 inside the
    // 510-pixel card.
    const int a = card.getX(), c = card.getY(), b = a + 30;
    constexpr int columnWidth = 630, rowHeight = 24;

    titleLabel.setBounds(b, c + 24, 440, 40);
    closeButton.setBounds(a + 564, c + 24, 96, 40);
    aboutHeadingLabel.setBounds(b, c + 204, columnWidth, rowHeight);
    aboutTextLabel.setBounds(b, c + 228, columnWidth, 78);
    versionLabel.setBounds(b, c + 306, columnWidth, rowHeight);
    linksHeadingLabel.setBounds(b, c + 344, columnWidth, rowHeight);
    linkButton.setBounds(b, c + 368, columnWidth, rowHeight);
    maintenanceHeadingLabel.setBounds(b, c + 406, columnWidth, rowHeight);
    resetButton.setBounds(b, c + 430, 190, 32);
}

} // namespace tambrelo
