/*
 * Shared ground and label styles for the settings and help panels. Both lay out their children
 * from modalCardBounds and paint through paintModalCard, so the card they draw and the card they
 * place children in are the same rectangle.
 */
#include "editor/panels/ModalCard.h"

#include "editor/look/Fonts.h"
#include "editor/look/Palette.h"

namespace tambrelo
{

namespace
{
constexpr juce::uint8 dimAlpha = 0x6b;
constexpr juce::uint8 outlineAlpha = 0x9e;
constexpr float cornerSize = 9.0f;
} // namespace

juce::Rectangle<int> modalCardBounds(juce::Rectangle<int> bounds)
{
    // Integer division centres the card: a 1000 x 600 panel at the origin puts it at (155, 45); a
    // smaller panel gives negative offsets.
    return {bounds.getX() + (bounds.getWidth() - modalCardWidth) / 2,
            bounds.getY() + (bounds.getHeight() - modalCardHeight) / 2, modalCardWidth,
            modalCardHeight};
}

void paintModalCard(juce::Graphics& g, juce::Rectangle<int> bounds)
{
    g.fillAll(blackColour.withAlpha(dimAlpha));

    const auto card = modalCardBounds(bounds).toFloat();
    g.setColour(modalCardColour);
    g.fillRoundedRectangle(card, cornerSize);
    g.setColour(textColour.withAlpha(outlineAlpha));
    // Inset half a pixel so the one-pixel outline lands inside the filled card.
    g.drawRoundedRectangle(card.getX() + 0.5f, card.getY() + 0.5f, card.getWidth() - 1.0f,
                           card.getHeight() - 1.0f, cornerSize, 1.0f);
}

void styleHelpLabel(juce::Component& panel, juce::Label& label, const juce::String& text,
                    float height, bool bold)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(bold ? boldUiFont(height) : uiFont(height));
    label.setColour(juce::Label::textColourId, textColour);
    label.setJustificationType(juce::Justification::centredLeft);
    // A minimum scale of 1 keeps the label from squeezing text horizontally to fit.
    label.setMinimumHorizontalScale(1.0f);
    panel.addAndMakeVisible(label);
}

void styleSettingsLabel(juce::Label& label, float height, juce::Colour colour)
{
    label.setColour(juce::Label::textColourId, colour);
    const auto font = uiFont(height);
    // The font is set only when it differs from the label's current one.
    if (label.getFont() != font)
        label.setFont(font);
    label.setJustificationType(juce::Justification::centredLeft);
}

} // namespace tambrelo
