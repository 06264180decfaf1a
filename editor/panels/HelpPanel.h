#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace tambrelo
{

// The quick-start guide: a modal card over the whole editor, opened by the "?" button. Its CLOSE
// button hides it.
class HelpPanel : public juce::Component
{
public:
    HelpPanel();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::Label titleLabel;
    std::array<juce::Label, 4> stepLabels;
    juce::Label fillStyleHeadingLabel;
    juce::Label fillStyleTextLabel;
    juce::TextButton closeButton{"CLOSE"};
};

} // namespace tambrelo
