#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tambrelo
{

// True for an absolute "https://" address with a host and nothing that could break out of it
// (no blanks, quotes, angle brackets or control characters).
bool isSafeWebsiteAddress(const juce::String& address);

// The maker's web address that the settings panel links to: a build setting, checked again here
// and empty when it is not a safe https address.
juce::String websiteAddress();

// The settings card: about text, version, the link to the maker's site and a two-step
// RESET SETTINGS. It keeps no settings itself and reports through its two callbacks.
class SettingsPanel : public juce::Component
{
public:
    SettingsPanel();

    std::function<void()> onClose;
    std::function<void()> onResetSettings;

    bool isResetConfirmPending() const noexcept { return resetConfirmPending; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void resetClicked();

    juce::Label titleLabel;
    juce::TextButton closeButton{"CLOSE"};
    juce::Label aboutHeadingLabel, aboutTextLabel, versionLabel;
    juce::Label linksHeadingLabel;
    juce::HyperlinkButton linkButton;
    juce::Label maintenanceHeadingLabel;
    juce::TextButton resetButton{"RESET SETTINGS"};
    bool resetConfirmPending = false;
};

} // namespace tambrelo
